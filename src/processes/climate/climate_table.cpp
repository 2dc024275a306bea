#include "processes/climate/climate_table.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/sql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlRecord>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

enum Column { Year, Month, Day, FirstTemperature, SecondTemperature, Precipitation, Radiation, Vpd };

constexpr const char* minMaxColumnNames[] = {"year", "month", "day", "min_temp", "max_temp", "prec", "rad", "vpd"};
constexpr const char* fallbackColumnNames[] = {"year", "month", "day", "temp", "min_temp", "prec", "rad", "vpd"};

constexpr int maxDaysPerMonth = 31;
constexpr int lastDayOfTheYear = 1231; // 31 December as month * 100 + day
constexpr int leapDay = 229;           // 29 February
constexpr int shortYear = 365;
constexpr int leapYear = 366;
constexpr int longestListOfYears = 10;

// The column names must stay unquoted: SQLite takes an unknown quoted name for a text, and the query would succeed.
QString minMaxStatement(const QString& table, const QString& whereClause)
{
    return QString("select year,month,day,min_temp,max_temp,prec,rad,vpd from %1 %2 order by year, month, day")
        .arg(quoteIdentifier(table), whereClause);
}

QString fallbackStatement(const QString& table)
{
    return QString("select year,month,day,temp,min_temp,prec,rad,vpd from %1 order by year, month, day")
        .arg(quoteIdentifier(table));
}

/// Why the database rejects a statement; empty when it accepts it.
QString errorOf(const QString& statement)
{
    QSqlQuery query(GlobalSettings::instance().climateDatabase());
    return query.prepare(statement) ? QString() : query.lastError().text();
}

IException setupError(const QString& statement, const QString& error, const QString& fallbackError)
{
    return IException(
        QString("Error setting up climate: %1 \n %2 (tried fallback: %3)").arg(statement, error, fallbackError));
}

/// The mean temperature of the daylight hours, which lies above the middle of the day's extremes (°C).
double daytimeTemperature(double minimum, double maximum)
{
    constexpr double weightOfMaximum = 0.212;
    const double middle = (minimum + maximum) / 2.0;
    return middle + weightOfMaximum * (maximum - middle);
}

/// Quantities that no weather has below 0.
bool cannotBeNegative(int column)
{
    return column == Precipitation || column == Radiation || column == Vpd;
}

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

/// What a table of every day from 1 January of `firstYear` to 31 December of `lastYear` sums to.
struct CalendarSums
{
    std::int64_t days = 0;
    std::int64_t dates = 0; ///< the sum of year * 10000 + month * 100 + day
};

constexpr int monthLengths[monthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

/// The days of a month from 1 to 12.
int daysInMonth(int year, int month)
{
    constexpr int february = 2;
    return monthLengths[month - 1] + (month == february && isLeapYear(year) ? 1 : 0);
}

CalendarSums calendarSums(int firstYear, int lastYear)
{
    std::int64_t datesOfAShortYear = 0; // the sum of month * 100 + day
    for (int month = 1; month <= monthsPerYear; ++month) {
        const int length = monthLengths[month - 1];
        datesOfAShortYear += length * month * 100 + length * (length + 1) / 2;
    }
    CalendarSums sums;
    for (std::int64_t year = firstYear; year <= lastYear; ++year) {
        const bool leap = isLeapYear(int(year));
        const int days = leap ? leapYear : shortYear;
        sums.days += days;
        sums.dates += year * 10000 * days + datesOfAShortYear + (leap ? leapDay : 0);
    }
    return sums;
}

/// The day of `year` given as month * 100 + day.
ClimateDay dateOf(int year, int date)
{
    return {year, date / 100, date % 100};
}

QString listOfYears(const QStringList& years)
{
    QString list = years.mid(0, longestListOfYears).join(", ");
    if (years.size() > longestListOfYears)
        list += QString(" and %1 more").arg(years.size() - longestListOfYears);
    return list;
}

} // namespace

QString yearEndMessage(int year, const QString& table, const ClimateDay& lastDay)
{
    return QString("Error in reading climate file: the year %1 of the %2 ends on %3; a year must end on 31 December.")
        .arg(year)
        .arg(table, lastDay.date());
}

QString invalidDateMessage(const QString& table, const ClimateDay& day)
{
    return QString("Invalid dates in climate table %1: year %2 month %3 day %4!")
        .arg(table, QString::number(day.year), QString::number(day.month), QString::number(day.dayOfMonth));
}

ClimateTable::ClimateTable(const QString& name, const QString& filter)
    : m_name(name), m_description(QString("climate table '%1'").arg(name))
{
    checkColumns();
    QString whereClause;
    if (!filter.isEmpty()) {
        whereClause = QString("where %1").arg(filter);
        qDebug() << "adding climate table where-clause:" << whereClause;
    }

    m_statement = minMaxStatement(name, whereClause);
    const QString error = errorOf(m_statement);
    if (error.isEmpty()) {
        if (!filter.isEmpty())
            m_emptyMessage = QString("The %1 has no rows where %2 (model.climate.filter).").arg(m_description, filter);
        checkDaysAtTheStart(whereClause);
        return;
    }
    if (errorOf(minMaxStatement(name, {})).isEmpty())
        throw setupError(m_statement, error, "no, the error is in the filter");

    m_statement = fallbackStatement(name);
    m_minMaxColumns = false;
    const QString fallbackError = errorOf(m_statement);
    if (!fallbackError.isEmpty())
        throw setupError(m_statement, error, fallbackError);
    checkDaysAtTheStart({});
}

/// Names the columns that the table lacks, where the database would only reject the statement of one layout.
void ClimateTable::checkColumns() const
{
    const QSqlDatabase database = GlobalSettings::instance().climateDatabase();
    const QSqlRecord columns = database.record(m_name);
    if (columns.isEmpty()) {
        // Names of tables are the same to SQLite in any case.
        const QStringList tables = database.tables(QSql::AllTables);
        if (database.isOpen() && !tables.contains(m_name, Qt::CaseInsensitive))
            throw IException(QString("%1: the climate database '%2' has no table '%3'.")
                                 .arg(GlobalSettings::instance().settings().place("model.climate.tableName"),
                                      database.databaseName(), m_name));
        return; // the database says what else is wrong
    }
    QStringList missing;
    for (const char* column : {"year", "month", "day", "min_temp", "prec", "rad", "vpd"})
        if (!columns.contains(column))
            missing.append(QString("'%1'").arg(column));
    if (!missing.isEmpty())
        throw IException(QString("The %1 has no column %2.").arg(m_description, missing.join(", ")));
    if (!columns.contains("max_temp") && !columns.contains("temp"))
        throw IException(QString("The %1 has neither a column 'max_temp' nor a column 'temp'.").arg(m_description));
}

/// The days are read only as the run needs them. So one scan of the table, with a few aggregates of each column,
/// tells whether a day may hold a value that reading refuses, and compares the dates with the calendar from the first
/// to the last year; only where either fails is every day read once, and only where the calendar differs do the years
/// get counted one by one. Text in the column `year` sorts after all numbers, beyond the last year: it is refused here.
void ClimateTable::checkDaysAtTheStart(const QString& whereClause)
{
    QSqlQuery query(GlobalSettings::instance().climateDatabase());
    query.setForwardOnly(true);
    const QString statement =
        QString("select count(*), min(year), max(year), sum(year * 10000 + month * 100 + day), %1 from %2 %3")
            .arg(fieldAggregates(), quoteIdentifier(m_name), whereClause);
    if (!query.exec(statement) || !query.next() || query.value(0).toLongLong() == 0)
        return; // the loading reports it
    const bool fieldsAreChecked = !fieldsAreSound(query, 4, query.value(0).toLongLong());
    if (fieldsAreChecked)
        checkEveryDay();

    const QVariant lastYearField = query.value(2);
    const std::optional<int> lastYear = wholeField(lastYearField);
    if (!lastYear) {
        QSqlQuery before(GlobalSettings::instance().climateDatabase());
        before.prepare(QString("select count(*) from (select year from %1 %2) where year < ?")
                           .arg(quoteIdentifier(m_name), whereClause));
        before.addBindValue(lastYearField);
        const qlonglong row = before.exec() && before.next() ? before.value(0).toLongLong() + 1 : 0;
        const QString place = QString("%1, row %2 by date, column 'year'").arg(m_description).arg(row);
        throw IException(notAWholeNumberFieldMessage(place, lastYearField));
    }
    const std::optional<int> firstYear = wholeField(query.value(1));
    if (!firstYear) // the loading stops at it
        return;

    // A table cut short, a day missing or twice, a date that no calendar has: each changes the number of days or the
    // sum of the dates. Such a date (30 February) may stand in any year, so then every day is read once.
    const qlonglong days = query.value(0).toLongLong();
    const bool yearsWithoutDays = qlonglong(*lastYear) - *firstYear >= days / shortYear + 1;
    const auto differsFromCalendar = [&] {
        const CalendarSums calendar = calendarSums(*firstYear, *lastYear);
        return days != calendar.days || query.value(3).toLongLong() != calendar.dates;
    };
    if (yearsWithoutDays || differsFromCalendar()) {
        if (!fieldsAreChecked)
            checkEveryDay();
        const std::vector<TableYear> years = yearsOf(whereClause);
        refuseBrokenYears(years);
        warnOfOddYears(years);
    }
}

/// The aggregates by which one scan tells whether a column may hold a value that reading refuses: for each column the
/// number of its fields that are not NULL (SQLite makes NULL of NaN), its least and its greatest value (text sorts
/// after every number, so a greatest value that is text gives it away, as infinity does).
QString ClimateTable::fieldAggregates() const
{
    QStringList aggregates;
    for (int column = Year; column <= Vpd; ++column)
        aggregates.append(QString("count(%1), min(%1), max(%1)").arg(columnName(column)));
    return aggregates.join(", ");
}

/// Whether the aggregates of fieldAggregates(), from `first` on in `query`, rule out every value that reading refuses.
bool ClimateTable::fieldsAreSound(const QSqlQuery& query, int first, qlonglong days) const
{
    const auto isNumber = [](const QVariant& value) {
        const auto type = value.userType();
        return (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double) &&
               std::isfinite(value.toDouble());
    };
    for (int column = Year; column <= Vpd; ++column) {
        const int at = first + 3 * column;
        const QVariant least = query.value(at + 1);
        const QVariant greatest = query.value(at + 2);
        if (query.value(at).toLongLong() != days || !isNumber(least) || !isNumber(greatest))
            return false;
        if (cannotBeNegative(column) && least.toDouble() < 0.0)
            return false;
    }
    const auto within = [&](int column, int lowest, int highest) {
        const int at = first + 3 * column;
        return query.value(at + 1).toDouble() >= lowest && query.value(at + 2).toDouble() <= highest;
    };
    return within(Month, 1, monthsPerYear) && within(Day, 1, maxDaysPerMonth);
}

/// The run reads the days only as it needs them. A table in which a day may hold a value that no weather has is read
/// once in full at the start, so that the first such value stops the run before its first year. (A number stored as
/// text raises the suspicion too, and passes.)
void ClimateTable::checkEveryDay()
{
    open(-1); // SQLite: no limit
    while (next(0.0, 1.0))
        continue;
    close();
    m_rowsRead = 0;
}

/// The days of each year of the table, in the order of the years.
std::vector<ClimateTable::TableYear> ClimateTable::yearsOf(const QString& whereClause) const
{
    QSqlQuery query(GlobalSettings::instance().climateDatabase());
    query.setForwardOnly(true);
    const QString statement = QString("select year, count(*), count(distinct month * 100 + day), "
                                      "min(month * 100 + day), max(month * 100 + day), count(distinct month), "
                                      "count(case when month = 2 and day = 29 then 1 end) "
                                      "from %1 %2 group by year order by year")
                                  .arg(quoteIdentifier(m_name), whereClause);
    std::vector<TableYear> years;
    if (!query.exec(statement))
        return years;
    while (query.next())
        if (const std::optional<int> year = wholeField(query.value(0))) // else the loading stops at it
            years.push_back({*year, query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt(),
                             query.value(4).toInt(), query.value(5).toInt(), query.value(6).toInt() > 0});
    return years;
}

/// Raises the error with which reading would stop at the first year that no run can use: one of more than 366 days,
/// one that does not follow the year before it, one in which a month up to its last has no days, and one before the
/// last that does not end on 31 December.
void ClimateTable::refuseBrokenYears(const std::vector<TableYear>& years) const
{
    for (std::size_t i = 0; i < years.size(); ++i) {
        const TableYear& year = years[i];
        if (year.days > leapYear)
            throw IException(QString("Error in reading climate file: yeardays>366! The year %1 of the %2 has more "
                                     "than 366 days.")
                                 .arg(year.year)
                                 .arg(m_description));
        const ClimateDay first = dateOf(year.year, year.firstDate);
        if (i > 0 && year.year != years[i - 1].year + 1)
            throw IException(QString("Error in reading climate file: invalid year break at y-m-d: %1-%2-%3!")
                                 .arg(first.year)
                                 .arg(first.month)
                                 .arg(first.dayOfMonth));
        if (year.months != year.lastDate / 100 || first.month != 1)
            throw IException(invalidDateMessage(m_name, firstDayAfterAGap(year.year)));
        if (i + 1 < years.size() && year.lastDate != lastDayOfTheYear)
            throw IException(yearEndMessage(year.year, m_description, dateOf(year.year, year.lastDate)));
    }
}

/// The first day of the year that does not follow on a day of the month before it, as reading finds it.
ClimateDay ClimateTable::firstDayAfterAGap(int year) const
{
    QSqlQuery query(GlobalSettings::instance().climateDatabase());
    query.setForwardOnly(true);
    query.prepare(QString("select month, min(day) from %1 where year = ? group by month order by month")
                      .arg(quoteIdentifier(m_name)));
    query.addBindValue(year);
    int lastMonth = 0;
    ClimateDay day{year, 0, 0};
    if (query.exec())
        while (query.next()) {
            day.month = query.value(0).toInt();
            day.dayOfMonth = query.value(1).toInt();
            if (day.month != lastMonth + 1)
                break;
            lastMonth = day.month;
        }
    return day;
}

/// Warns of a last year cut short, and of years that a run can use but that are not 365 or 366 days long or hold a
/// date twice.
void ClimateTable::warnOfOddYears(std::vector<TableYear> years) const
{
    if (!years.empty() && years.back().lastDate != lastDayOfTheYear) {
        const TableYear& last = years.back();
        qWarning().noquote() << QString("The %1 ends on %2, within the year %3: a run that reaches that year stops "
                                        "there, as a year must end on 31 December.")
                                    .arg(m_description, dateOf(last.year, last.lastDate).date())
                                    .arg(last.year);
        years.pop_back();
    }
    QStringList oddYears;
    for (const TableYear& year : years) {
        QStringList oddities;
        if (year.days != shortYear && year.days != leapYear)
            oddities.append(QString("%1 days").arg(year.days));
        if (const int twice = year.days - year.dates; twice > 0)
            oddities.append(twice == 1 ? QString("a date twice") : QString("%1 dates twice").arg(twice));
        if (!oddities.isEmpty())
            oddYears.append(QString("%1 (%2)").arg(year.year).arg(oddities.join(", ")));
    }
    if (!oddYears.isEmpty())
        qWarning().noquote() << QString("The %1 has %2 %3 not 365 or 366 days long or with a date twice: %4. Their "
                                        "days are used as they stand.")
                                    .arg(m_description)
                                    .arg(oddYears.size())
                                    .arg(oddYears.size() == 1 ? "year" : "years")
                                    .arg(listOfYears(oddYears));
    warnOfMissingLeapDays(years);
}

/// A calendar of 365 days in every year, as many climate models write it, leaves out 29 February. Such a year runs on
/// its 365 days, but it is not the year of the calendar, and the user should know.
void ClimateTable::warnOfMissingLeapDays(const std::vector<TableYear>& years) const
{
    QStringList leapYears;
    for (const TableYear& year : years)
        if (isLeapYear(year.year) && !year.hasLeapDay)
            leapYears.append(QString::number(year.year));
    if (!leapYears.isEmpty())
        qWarning().noquote() << QString("The %1 lacks 29 February in %2 %3: %4. %5 365 days are used as they stand.")
                                    .arg(m_description)
                                    .arg(leapYears.size())
                                    .arg(leapYears.size() == 1 ? "leap year" : "leap years")
                                    .arg(listOfYears(leapYears))
                                    .arg(leapYears.size() == 1 ? "Its" : "Their");
}

void ClimateTable::open(int maxDays)
{
    m_maxDays = maxDays;
    m_query.emplace(GlobalSettings::instance().climateDatabase());
    m_query->setForwardOnly(true);
    if (!m_query->exec(m_statement + QString(" limit %1 offset %2").arg(maxDays).arg(m_rowsRead))) {
        IException error("Error loading climate file - query not active.");
        error.add(m_query->lastError().text());
        throw error;
    }
}

void ClimateTable::rewind()
{
    m_rowsRead = 0;
    open(m_maxDays);
}

std::optional<ClimateDay> ClimateTable::next(double temperatureShift, double precipitationShift)
{
    if (!m_query->next())
        return std::nullopt;
    ++m_rowsRead;

    ClimateDay day;
    day.year = dateField(Year);
    day.month = dateField(Month);
    day.dayOfMonth = dateField(Day);
    if (day.month < 1 || day.month > monthsPerYear || day.dayOfMonth < 1 || day.dayOfMonth > maxDaysPerMonth)
        throw IException(invalidDateMessage(m_name, day));
    if (day.dayOfMonth > daysInMonth(day.year, day.month))
        throw IException(QString("The %1 has the day %2, which the calendar does not have: every year must have its "
                                 "calendar days, 365 or, in a leap year, 366 (a calendar of 360 days of 30 each cannot "
                                 "be used).")
                             .arg(m_description, day.date()));

    const auto value = [&](Column column) { return valueField(column, day); };
    if (m_minMaxColumns) {
        day.minTemperature = value(FirstTemperature) + temperatureShift;
        day.maxTemperature = value(SecondTemperature) + temperatureShift;
        day.temperature = daytimeTemperature(day.minTemperature, day.maxTemperature);
    } else {
        day.temperature = value(FirstTemperature) + temperatureShift;
        day.minTemperature = value(SecondTemperature) + temperatureShift;
        day.maxTemperature = day.temperature;
    }
    day.precipitation = value(Precipitation) * precipitationShift;
    day.radiation = value(Radiation);
    day.vpd = value(Vpd);
    return day;
}

const char* ClimateTable::columnName(int column) const
{
    return (m_minMaxColumns ? minMaxColumnNames : fallbackColumnNames)[column];
}

int ClimateTable::dateField(int column) const
{
    const QVariant field = m_query->value(column);
    const bool isEmpty = field.userType() == QMetaType::QString && field.toString().isEmpty(); // no date without it
    if (const std::optional<int> number = wholeField(field); number && !isEmpty)
        return *number;
    const QString place =
        QString("%1, row %2 by date, column '%3'").arg(m_description, QString::number(m_rowsRead), columnName(column));
    throw IException(notAWholeNumberFieldMessage(place, field));
}

double ClimateTable::valueField(int column, const ClimateDay& day) const
{
    const QVariant field = m_query->value(column);
    const std::optional<double> number = finiteField(field);
    if (number && !(cannotBeNegative(column) && *number < 0.0))
        return *number;
    const QString place = QString("%1, %2, column '%3'").arg(m_description, day.date(), columnName(column));
    if (!number)
        throw IException(notANumberFieldMessage(place, field));
    throw IException(QString("%1: %2 is below 0.").arg(place, QString::number(*number)));
}
