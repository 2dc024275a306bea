#pragma once

#include "core/constants.h"

#include <QString>

#include <array>

using MonthlyValues = std::array<double, monthsPerYear>; ///< by month, January first
using DailyValues = std::array<double, maxDaysPerYear>;  ///< by day of the year, counted from 0

/// The weather of one day. A default-constructed day is the invalid day.
struct ClimateDay
{
    int year = -1;                   ///< as in the climate table
    int month = -1;                  ///< 1..12
    int dayOfMonth = -1;             ///< 1..31
    double temperature = 0.0;        ///< daily mean, °C
    double minTemperature = 0.0;     ///< °C
    double maxTemperature = 0.0;     ///< °C
    double delayedTemperature = 0.0; ///< the daily mean, exponentially smoothed, °C
    double precipitation = 0.0;      ///< mm
    double radiation = 0.0;          ///< MJ/m²
    double vpd = 0.0;                ///< vapour pressure deficit, kPa

    /// The date as the number yyyymmdd.
    int id() const { return year * 10000 + month * 100 + dayOfMonth; }
    /// The date as a message shows it: "1991-03-05".
    QString date() const
    {
        return QString("%1-%2-%3").arg(year).arg(month, 2, 10, QChar('0')).arg(dayOfMonth, 2, 10, QChar('0'));
    }
};

/// Consecutive days, for use in a range-based for loop.
struct DayRange
{
    const ClimateDay* first = nullptr;
    const ClimateDay* pastLast = nullptr;

    const ClimateDay* begin() const { return first; }
    const ClimateDay* end() const { return pastLast; }
};
