#pragma once

#include "processes/climate/climate_day.h"

#include <vector>

class Climate;

/// One brood of beetles.
struct BarkBeetleGeneration
{
    int startDay = 0;   ///< of the year, from 0
    int generation = 1; ///< a sister brood has the number of the brood whose parents have laid it
    bool isSisterBrood = false;
};

/// The warmth under the bark that a day contributes to a brood, in degree-days; negative when the bark overheats.
/// `lightFactor` is the share of the radiation that gets through the canopy.
double barkDegreeDays(const ClimateDay& day, double lightFactor);

/// How many generations of bark beetles develop in the current year of a climate, under a canopy of the given leaf area
/// index. Beetles swarm once spring is warm enough, and breed until the days get too short.
class BarkBeetleGenerations
{
public:
    BarkBeetleGenerations(const Climate& climate, double leafAreaIndex);

    /// The completed generations, plus a half with hasSisterBrood().
    double generations() const { return m_filialGenerations + (hasSisterBrood() ? 0.5 : 0.0); }
    /// Whether the sister broods have come as far as the last generation.
    bool hasSisterBrood() const { return m_sisterGenerations > 0 && m_sisterGenerations == m_filialGenerations; }

    // Days of severe frost before the longest day, and from it on.
    int frostDaysEarly() const { return m_frostDaysEarly; }
    int frostDaysLate() const { return m_frostDaysLate; }

private:
    void calculateBarkTemperature(double leafAreaIndex);
    void countFrostDays();
    void calculateGenerations();
    int firstFlightDay() const;
    double develop(BarkBeetleGeneration brood);
    bool isFlightWeather(int day) const;

    const Climate& m_climate;
    int m_seasonEnd;                    ///< the first day without development
    DailyValues m_barkTemperatureSum{}; ///< degree-days since the year began
    std::vector<BarkBeetleGeneration> m_broods;
    int m_filialGenerations = 0;
    int m_sisterGenerations = 0;
    int m_frostDaysEarly = 0;
    int m_frostDaysLate = 0;
};
