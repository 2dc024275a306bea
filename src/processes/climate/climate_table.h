#pragma once

#include "processes/climate/climate_day.h"

#include <QSqlQuery>
#include <QString>

#include <optional>

/// Reads the days of one table of the climate database in calendar order, over and over. Owned by a Climate.
///
/// A landscape may have thousands of climates, and an open query holds megabytes and locks the file. So the table is
/// open only while a batch is read, and remembers where it stopped.
class ClimateTable
{
public:
    /// `filter` is an SQL condition or empty. Raises IException unless the table has one of the two column layouts.
    ClimateTable(const QString& name, const QString& filter);

    /// Prepares to read up to `maxDays` days.
    void open(int maxDays);
    void close() { m_query.reset(); }

    /// The next day with the shifts applied (°C added, precipitation multiplied); none at the end of the table.
    std::optional<ClimateDay> next(double temperatureShift, double precipitationShift);
    /// Goes back to the first day.
    void rewind();

private:
    QString m_statement;
    bool m_minMaxColumns = true; ///< else the table gives mean and minimum temperature
    std::optional<QSqlQuery> m_query;
    int m_maxDays = 0;
    int m_rowsRead = 0;
};
