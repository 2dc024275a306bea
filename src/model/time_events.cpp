#include "model/time_events.h"

#include "core/csv_file.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"

#include <QDebug>

namespace {

bool isScript(const QString& key)
{
    return key == "script" || key == "javascript";
}

/// Whether there was a script to run.
bool runScript(const QString& code)
{
    if (code.isEmpty())
        return false;
    qDebug() << "executing Javascript time event:" << code;
    GlobalSettings::instance().executeJavascript(code);
    return true;
}

/// Whether the setting was changed.
bool changeSetting(const QString& key, const QString& value)
{
    const bool changed = GlobalSettings::instance().settings().setNodeValue(key, value);
    if (changed)
        qDebug() << "TimeEvents: set" << key << "to" << value;
    else
        qDebug() << "TimeEvents: Error: Key " << key << "not found! (tried to set to" << value << ")";
    return changed;
}

} // namespace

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
    table.loadFromString(source);
    const int yearColumn = table.columnIndex("year");
    if (yearColumn < 0)
        throw IException(QString("TimeEvents: input file '%1' has no 'year' column.").arg(m_fileName));
    // An event whose key is not there would silently not happen.
    const ProjectXml& settings = GlobalSettings::instance().settings();
    for (const QString& key : table.columnNames())
        if (key != "year" && !isScript(key))
            settings.requireSettable(key, QString("The time events file '%1'").arg(m_fileName));

    int itemCount = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QVariantList cells = table.values(row);
        if (cells.size() != table.colCount())
            throw IException("TimeEvents: invalid file (number of data columns different than head columns)");
        std::vector<Item>& items = m_itemsByYear[table.integer(row, yearColumn)];
        for (int column = 0; column < table.colCount(); ++column) {
            if (column == yearColumn)
                continue;
            items.push_back({table.columnName(column), table.text(row, column)});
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
    for (const auto& [key, value] : items)
        if (isScript(key) ? runScript(value) : changeSetting(key, value))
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
