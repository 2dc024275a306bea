#pragma once

#include "processes/climate/climate_day.h"

#include <QSqlQuery>
#include <QString>

#include <optional>
#include <vector>

/// Reads the days of one table of the climate database in calendar order, over and over. Owned by a Climate.
///
/// A landscape may have thousands of climates, and an open query holds megabytes and locks the file. So the table is
/// open only while a batch is read, and remembers where it stopped.
///
/// Every field is checked as it is read: a date that no calendar has, a value that is no finite number (text, NULL,
/// NaN, infinity) and negative precipitation, radiation or vapour pressure deficit raise an IException that names the
/// table, the day, the column and the value.
/// The message for a year of the table (its description) whose last day is not 31 December.
QString yearEndMessage(int year, const QString& table, const ClimateDay& lastDay);
/// The message for a date that no calendar has, or that does not follow on the day before.
QString invalidDateMessage(const QString& table, const ClimateDay& day);

class ClimateTable
{
public:
    /// `filter` is an SQL condition or empty. Raises IException unless the table has one of the two column layouts,
    /// and warns on the console of years that are not 365 or 366 days long, hold a date twice, or are cut short at the
    /// end of the table, and of leap years without 29 February.
    ClimateTable(const QString& name, const QString& filter);

    /// The table for a message: "climate table 'temperate'".
    const QString& description() const { return m_description; }
    /// What to say when there is no row to read.
    const QString& emptyMessage() const { return m_emptyMessage; }

    /// Prepares to read up to `maxDays` days.
    void open(int maxDays);
    void close() { m_query.reset(); }

    /// The next day with the shifts applied (°C added, precipitation multiplied); none at the end of the table.
    std::optional<ClimateDay> next(double temperatureShift, double precipitationShift);
    /// Goes back to the first day.
    void rewind();

private:
    void checkColumns() const;
    void checkDaysAtTheStart(const QString& whereClause);
    QString fieldAggregates() const;
    bool fieldsAreSound(const QSqlQuery& query, int first, qlonglong days) const;
    void checkEveryDay();
    /// What the table holds of one year; dates as month * 100 + day.
    struct TableYear
    {
        int year;
        int days;
        int dates; ///< distinct ones
        int firstDate;
        int lastDate;
        int months;      ///< with days
        bool hasLeapDay; ///< 29 February
    };
    std::vector<TableYear> yearsOf(const QString& whereClause) const;
    void refuseBrokenYears(const std::vector<TableYear>& years) const;
    void warnOfOddYears(std::vector<TableYear> years) const;
    void warnOfMissingLeapDays(const std::vector<TableYear>& years) const;
    ClimateDay firstDayAfterAGap(int year) const;
    const char* columnName(int column) const;
    int dateField(int column) const;
    double valueField(int column, const ClimateDay& day) const;

    QString m_name;
    QString m_description;
    QString m_emptyMessage = QString("The %1 is empty.").arg(m_description);
    QString m_statement;
    bool m_minMaxColumns = true; ///< else the table gives mean and minimum temperature
    std::optional<QSqlQuery> m_query;
    int m_maxDays = 0;
    int m_rowsRead = 0;
};
