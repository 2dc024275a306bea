#pragma once

#include "processes/climate/climate_day.h"

#include <utility>

class Climate;

/// The ranges over which each factor of the growing-season index goes from closed to open (or, for dry air, back).
struct PhenologyLimits
{
    double vpdMin = 0.5;        ///< kPa
    double vpdMax = 5.0;        ///< kPa
    double dayLengthMin = 10.0; ///< hours
    double dayLengthMax = 11.0; ///< hours
    double tempMin = 2.0;       ///< daily minimum, °C
    double tempMax = 9.0;       ///< daily minimum, °C
};

/// Whether a day with this mean temperature (°C) counts towards the winter chilling that buds need.
constexpr bool isChillingDay(double temperature)
{
    return temperature >= -5.0 && temperature < 5.0;
}

/// The vegetation period of a group of species in the current year of the Climate that owns it, from the
/// growing-season index of Jolly. Days are counted from 0.
class Phenology
{
public:
    /// The default group, id 0, which is in leaf all year.
    explicit Phenology(const Climate* climate) : m_climate(climate) {}
    Phenology(int id, const Climate* climate, const PhenologyLimits& limits)
        : m_id(id), m_climate(climate), m_limits(limits)
    {}

    /// Recomputes everything for the climate's current year.
    void calculation();

    int id() const { return m_id; }
    int dayStart() const { return m_dayStart; }
    int dayEnd() const { return m_dayEnd; }
    bool isInVegetationPeriod(int day) const { return day >= m_dayStart && day <= m_dayEnd; }
    /// The part of each month that lies in the vegetation period.
    const MonthlyValues& leafOnFraction() const { return m_leafOnFraction; }

    // Chilling days before and after the vegetation period.
    int chillDaysBefore() const { return m_chillDaysBefore; }
    int chillDaysAfter() const { return m_chillDaysAfter; }
    int chillDaysAfterLastYear() const { return m_chillDaysAfterLastYear; }

private:
    std::pair<int, int> findSeasonSwitches() const;
    void calculateVegetationPeriod();
    void calculateLeafOnFractions();
    void calculateChillDays(int referenceDay);

    int m_id = 0;
    const Climate* m_climate;
    PhenologyLimits m_limits;

    MonthlyValues m_leafOnFraction{};
    int m_dayStart = 0;
    int m_dayEnd = maxDaysPerYear - 1;
    int m_chillDaysBefore = 0;
    int m_chillDaysAfter = 0;
    int m_chillDaysAfterLastYear = 0;
};
