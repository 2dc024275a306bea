#include "processes/climate/climate_table.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/sql.h"

#include <QDebug>
#include <QSqlError>

namespace {

enum Column { Year, Month, Day, FirstTemperature, SecondTemperature, Precipitation, Radiation, Vpd };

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

} // namespace

ClimateTable::ClimateTable(const QString& name, const QString& filter)
{
    QString whereClause;
    if (!filter.isEmpty()) {
        whereClause = QString("where %1").arg(filter);
        qDebug() << "adding climate table where-clause:" << whereClause;
    }

    m_statement = minMaxStatement(name, whereClause);
    const QString error = errorOf(m_statement);
    if (error.isEmpty())
        return;
    if (errorOf(minMaxStatement(name, {})).isEmpty())
        throw setupError(m_statement, error, "no, the error is in the filter");

    m_statement = fallbackStatement(name);
    m_minMaxColumns = false;
    const QString fallbackError = errorOf(m_statement);
    if (!fallbackError.isEmpty())
        throw setupError(m_statement, error, fallbackError);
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

    const auto number = [this](Column column) { return m_query->value(column).toDouble(); };
    ClimateDay day;
    day.year = m_query->value(Year).toInt();
    day.month = m_query->value(Month).toInt();
    day.dayOfMonth = m_query->value(Day).toInt();
    if (m_minMaxColumns) {
        day.minTemperature = number(FirstTemperature) + temperatureShift;
        day.maxTemperature = number(SecondTemperature) + temperatureShift;
        day.temperature = daytimeTemperature(day.minTemperature, day.maxTemperature);
    } else {
        day.temperature = number(FirstTemperature) + temperatureShift;
        day.minTemperature = number(SecondTemperature) + temperatureShift;
        day.maxTemperature = day.temperature;
    }
    day.precipitation = number(Precipitation) * precipitationShift;
    day.radiation = number(Radiation);
    day.vpd = number(Vpd);
    return day;
}
