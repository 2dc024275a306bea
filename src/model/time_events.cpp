#include "model/time_events.h"

#include "core/csv_file.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/input_number.h"
#include "processes/climate/climate.h"

#include <QDebug>

#include <algorithm>

namespace {

bool isScript(const QString& key)
{
    return key == "script" || key == "javascript";
}

void checkPrecipitationShift(double factor, const QString& place)
{
    requireNotNegative(factor, place, "factor on precipitation");
}

void checkBrowsingPressure(double factor, const QString& place)
{
    requireNotNegative(factor, place, "factor on the odds of browsing");
}

void checkFixedProduction(double production, const QString& place)
{
    requireNotNegative(production, place, "production of a year");
}

void checkWindSpeed(double speed, const QString& place)
{
    requireNotNegative(speed, place, "wind speed", " m/s");
}

void checkStormDuration(double duration, const QString& place)
{
    requireNotNegative(duration, place, "duration of a storm");
}

/// The keys that the model reads again in the years of a run, so that a time event changes what happens from its
/// year on; every other key is read only when the model is created. A number key's event must keep the rule of the
/// project file's value, whatever that holds, or a slip would stop the run only in the event's year, or be read as 0.
struct YearlyKey
{
    enum Kind {
        Number,
        YesNo,
    };
    const char* key;
    Kind kind;
    void (*check)(double number, const QString& place); ///< of a number; none: any number
};

constexpr YearlyKey yearlyKeys[] = {
    {"model.climate.co2concentration", YearlyKey::Number, Climate::checkCO2Concentration},
    {"model.climate.temperatureShift", YearlyKey::Number, nullptr}, // the climate takes the shifts from the table
    {"model.climate.precipitationShift", YearlyKey::Number, checkPrecipitationShift},
    {"model.site.deltaAvailableNitrogen", YearlyKey::Number, nullptr},
    {"model.settings.browsing.enabled", YearlyKey::YesNo, nullptr},
    {"model.settings.browsing.browsingPressure", YearlyKey::Number, checkBrowsingPressure},
    {"model.parameter.gpp_per_year", YearlyKey::Number, checkFixedProduction},
    {"model.parameter.debug_clear", YearlyKey::YesNo, nullptr},
    {"system.settings.debugOutputAutoSave", YearlyKey::YesNo, nullptr},
    {"modules.fire.enabled", YearlyKey::YesNo, nullptr},
    // A storm: the wind module reads them in the year of the event, and a fault there would only skip the storm.
    {"modules.wind.speed", YearlyKey::Number, checkWindSpeed},
    {"modules.wind.direction", YearlyKey::Number, nullptr},
    {"modules.wind.duration", YearlyKey::Number, checkStormDuration},
    {"modules.wind.dayOfYear", YearlyKey::Number, requireDayIndex},
};

const YearlyKey* yearlyKeyOf(const QString& key)
{
    const auto found = std::find_if(std::begin(yearlyKeys), std::end(yearlyKeys),
                                    [&](const YearlyKey& candidate) { return key == candidate.key; });
    return found == std::end(yearlyKeys) ? nullptr : found;
}

/// Whether a time event of the key can change anything: the section "user" is for scripts, which read it when
/// they like.
bool followsTimeEvents(const QString& key)
{
    return yearlyKeyOf(key) || key == "user" || key.startsWith("user.");
}

/// Whether there was a script to run. `place` names the column.
bool runScript(const QString& code, const QString& place)
{
    if (code.isEmpty())
        return false;
    qDebug() << "executing Javascript time event:" << code;
    GlobalSettings::instance().executeJavascript(code, place);
    return true;
}

/// Whether the setting was changed.
bool changeSetting(const QString& key, const QString& value, const QString& origin)
{
    const bool changed = GlobalSettings::instance().settings().setNodeValue(key, value, [origin] { return origin; });
    if (changed)
        qDebug() << "TimeEvents: set" << key << "to" << value;
    else
        qDebug() << "TimeEvents: Error: Key " << key << "not found! (tried to set to" << value << ")";
    return changed;
}

/// The row's year, a whole number from 0 on: an event of an earlier year would never happen.
int yearOf(const CSVFile& table, int row, int yearColumn)
{
    const int year = table.checkedInteger(row, yearColumn);
    if (year < 0)
        throw IException(QString("%1: %2 is no year of the simulation, whose first year is 1.")
                             .arg(table.place(row, yearColumn), quotedInput(table.text(row, yearColumn))));
    return year;
}

/// The keys whose value of year 0 acts: the climate shifts the weather that it loads with the project by them. Other
/// events apply at the start of their year, from year 1 on.
bool actsInYearZero(const QString& key)
{
    return key == "model.climate.temperatureShift" || key == "model.climate.precipitationShift";
}

/// An event that never happens is a mistake in the table. An empty year counts as year 0, so a row without a year
/// may only hold the climate's shifts.
void requireThatItHappens(const CSVFile& table, int row, int column, int yearColumn, int year)
{
    if (year != 0 || actsInYearZero(table.columnName(column)) || table.text(row, column).isEmpty())
        return;
    if (table.text(row, yearColumn).isEmpty())
        throw IException(QString("%1: the field is empty, but an event needs a year, a whole number from 1 on (an "
                                 "empty year is year 0, in which only the climate's temperature and precipitation "
                                 "shifts act).")
                             .arg(table.place(row, yearColumn)));
    throw IException(QString("%1: the event of year 0 never happens: events apply from year 1 on (in year 0 only "
                             "the climate's temperature and precipitation shifts act).")
                         .arg(table.place(row, column)));
}

} // namespace

void TimeEvents::checkNumber(const QString& key, double number, const QString& place)
{
    if (const YearlyKey* rule = yearlyKeyOf(key); rule && rule->check)
        rule->check(number, place);
}

void TimeEvents::checkSettings(const ProjectXml& settings)
{
    for (const YearlyKey& rule : yearlyKeys) {
        if (rule.kind != YearlyKey::Number || settings.node(rule.key).text().isEmpty()) // empty: the reader's default
            continue;
        const double number = settings.valueDouble(rule.key); // which refuses a text that is no number
        if (rule.check)
            rule.check(number, settings.placeOnLine(rule.key));
    }
}

bool TimeEvents::takesNumber(const QString& key, const ProjectXml& settings)
{
    const YearlyKey* rule = yearlyKeyOf(key);
    // A yes/no key may hold 1 in the project file and true in the table.
    return rule ? rule->kind == YearlyKey::Number : settings.holdsNumber(key);
}

bool TimeEvents::takesYesNo(const QString& key, const ProjectXml& settings)
{
    const YearlyKey* rule = yearlyKeyOf(key);
    return rule ? rule->kind == YearlyKey::YesNo : settings.holdsYesNo(key);
}

bool TimeEvents::loadFromFile(const QString& fileName)
{
    const QString source = Helper::loadTextFile(GlobalSettings::instance().path(fileName));
    if (source.isEmpty())
        throw IException(QString("TimeEvents: input file does not exist or is empty (%1)").arg(fileName));
    m_fileName = fileName;
    return loadFromString(source);
}

bool TimeEvents::loadFromString(const QString& source)
{
    CSVFile table;
    table.loadFromString(source, m_fileName);
    const int yearColumn = table.columnIndex("year");
    if (yearColumn < 0)
        throw IException(QString("TimeEvents: input file '%1' has no 'year' column.").arg(m_fileName));
    // An event whose key is not there would silently not happen; text for a key that holds a number would read as 0.
    const ProjectXml& settings = GlobalSettings::instance().settings();
    std::vector<bool> wantsNumber(static_cast<std::size_t>(table.colCount()), false);
    std::vector<const YearlyKey*> rules(static_cast<std::size_t>(table.colCount()), nullptr);
    for (int column = 0; column < table.colCount(); ++column) {
        const QString key = table.columnName(column);
        if (key == "year" || isScript(key) || table.isTrailingColumn(column))
            continue;
        settings.requireSettable(key, QString("The time events file '%1'").arg(m_fileName));
        if (!followsTimeEvents(key))
            qWarning().noquote() << QString("'%1', column '%2': the model reads this key only when it is created, so "
                                            "its time events change nothing but what a script reads of it.")
                                        .arg(m_fileName, key);
        rules[column] = yearlyKeyOf(key);
        wantsNumber[column] = takesNumber(key, settings);
    }

    int itemCount = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QVariantList cells = table.values(row);
        // The column that a separator at the end of the captions gives is read by no one, so a row may lack it.
        const bool lacksOnlyTheTrailingColumn =
            cells.size() == table.colCount() - 1 && table.isTrailingColumn(table.colCount() - 1);
        if (cells.size() != table.colCount() && !lacksOnlyTheTrailingColumn)
            throw IException(
                QString("TimeEvents: invalid file (number of data columns different than head columns): %1")
                    .arg(table.place(row)));
        const int year = yearOf(table, row, yearColumn);
        std::vector<Item>& items = m_itemsByYear[year];
        for (int column = 0; column < table.colCount(); ++column) {
            if (column == yearColumn || table.isTrailingColumn(column))
                continue;
            requireThatItHappens(table, row, column, yearColumn, year);
            // An empty field leaves the key to its default. A key whose value the project file leaves open, and
            // that has no rule, is read as a number only when the event happens.
            const QString origin = table.place(row, column);
            const QString text = table.text(row, column);
            if (wantsNumber[column] && !text.isEmpty()) {
                const double number = table.checkedNumber(row, column);
                if (rules[column] && rules[column]->check)
                    rules[column]->check(number, origin);
            }
            if (rules[column] && rules[column]->kind == YearlyKey::YesNo && !yesNo(text))
                ProjectXml::warnOnce(notAYesNoMessage(origin, text)); // and not again when the event happens
            items.push_back({table.columnName(column), table.text(row, column), origin});
            ++itemCount;
        }
    }
    qDebug() << QString("loaded TimeEvents (file: %1). %2 items stored.").arg(m_fileName, QString::number(itemCount));
    return true;
}

void TimeEvents::run() const
{
    const int year = GlobalSettings::instance().currentYear();
    const std::vector<Item> items = valuesOfYear(year);
    int applied = 0;
    for (const auto& [key, value, origin] : items)
        if (isScript(key) ? runScript(value, QString("the column '%1' of the time events '%2'").arg(key, m_fileName))
                          : changeSetting(key, value, origin))
            ++applied;
    if (!items.empty())
        qDebug() << "TimeEvents: year" << year << ":" << applied << "values set.";
}

QVariant TimeEvents::value(int year, const QString& key) const
{
    for (const Item& item : valuesOfYear(year))
        if (item.key == key && !item.value.isEmpty())
            return item.value;
    return {};
}

std::vector<TimeEvents::Item> TimeEvents::valuesOfYear(int year) const
{
    const auto found = m_itemsByYear.find(year);
    if (found == m_itemsByYear.end())
        return {};
    return {found->second.rbegin(), found->second.rend()};
}
