#include "plugins/barkbeetle/bark_beetle_generations.h"

#include "core/constants.h"
#include "processes/climate/climate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double developmentThreshold = 8.3; // °C, below which beetles do not develop
constexpr double flightThreshold = 16.5;     // °C of daily maximum, above which they fly
constexpr double swarmingNeed = 140.3;       // degree-days of the daily maxima, from 1 April
constexpr double generationNeed = 557.0;     // degree-days under the bark, from egg to beetle

// Shares of that need.
constexpr double sisterBroodOnset = 0.5; // the parents leave and breed again
constexpr double winterHardiness = 0.6;  // the brood is far enough to count as a generation

constexpr int april = 3;
constexpr int october = 9;

/// °C, from the air's temperatures and the radiation below the canopy (Wh/m²).
double maximumBarkTemperature(const ClimateDay& day, double radiation)
{
    return 1.656 + 0.002955 * radiation + 0.534 * day.maxTemperature +
           0.01884 * day.maxTemperature * day.maxTemperature;
}

double meanBarkTemperature(const ClimateDay& day, double radiation)
{
    return 1.054 * (day.maxTemperature + day.minTemperature) / 2.0 + 0.0008518 * radiation - 0.173;
}

/// The degree-hours that are lost while the bark is too hot.
double overheatingLoss(double maximumBarkTemperature)
{
    constexpr double optimum = 30.4; // °C
    return maximumBarkTemperature >= optimum ? std::max(0.0, 9.603 * maximumBarkTemperature - 310.667) : 0.0;
}

/// Month and day count from 0.
int dayOfYear(const Climate& climate, int month, int day)
{
    return int(climate.monthRange(month).begin() - climate.begin()) + day;
}

} // namespace

double barkDegreeDays(const ClimateDay& day, double lightFactor)
{
    constexpr double megajoulesPerWattHour = 0.0036;
    const double radiation = lightFactor * day.radiation / megajoulesPerWattHour;
    const double degreeHours = std::max(0.0, meanBarkTemperature(day, radiation) - developmentThreshold) * hoursPerDay;
    return (degreeHours - overheatingLoss(maximumBarkTemperature(day, radiation))) / hoursPerDay;
}

BarkBeetleGenerations::BarkBeetleGenerations(const Climate& climate, double leafAreaIndex)
    : m_climate(climate), m_seasonEnd(std::min(dayOfYear(climate, october, 30), climate.daysOfYear() - 1))
{
    calculateBarkTemperature(leafAreaIndex);
    countFrostDays();
    calculateGenerations();
}

void BarkBeetleGenerations::calculateBarkTemperature(double leafAreaIndex)
{
    constexpr double lightExtinction = 0.5;
    const double lightFactor = std::exp(-lightExtinction * leafAreaIndex);
    double sum = 0.0;
    for (int day = 0; day < m_climate.daysOfYear(); ++day) {
        sum += barkDegreeDays(m_climate.dayOfYear(day), lightFactor);
        m_barkTemperatureSum[day] = sum;
    }
}

void BarkBeetleGenerations::countFrostDays()
{
    constexpr double severeFrost = -15.0; // °C
    for (int day = 0; day < m_climate.daysOfYear(); ++day)
        if (m_climate.dayOfYear(day).minTemperature < severeFrost)
            ++(day < m_climate.sun().longestDay() ? m_frostDaysEarly : m_frostDaysLate);
}

void BarkBeetleGenerations::calculateGenerations()
{
    m_broods.push_back({firstFlightDay()});
    for (std::size_t i = 0; i < m_broods.size(); ++i) { // the list grows on the way
        const BarkBeetleGeneration brood = m_broods[i];
        if (develop(brood) <= winterHardiness)
            continue;
        if (brood.isSisterBrood)
            m_sisterGenerations = std::max(m_sisterGenerations, brood.generation);
        else
            m_filialGenerations = brood.generation;
    }
}

int BarkBeetleGenerations::firstFlightDay() const
{
    int day = dayOfYear(m_climate, april, 0);
    for (double warmth = 0.0; day < m_seasonEnd && warmth < swarmingNeed; ++day)
        warmth += std::max(0.0, m_climate.dayOfYear(day).maxTemperature - developmentThreshold);
    while (day < m_seasonEnd && !isFlightWeather(day))
        ++day;
    return day;
}

/// Follows a brood through the season and adds those that come from it. Gives the share of its thermal need it has got.
double BarkBeetleGenerations::develop(BarkBeetleGeneration brood)
{
    const int breedingEnd = m_climate.sun().dayShorter14_5hrs();
    bool hasSister = false;
    double development = 0.0;
    for (int day = brood.startDay; day < m_seasonEnd; ++day) {
        development = (m_barkTemperatureSum[day] - m_barkTemperatureSum[brood.startDay]) / generationNeed;
        const bool mayBreed = day < breedingEnd;
        if (development >= 1.0) {
            if (mayBreed)
                m_broods.push_back({day, brood.generation + (brood.isSisterBrood ? 0 : 1), brood.isSisterBrood});
            return 1.0;
        }
        if (development > sisterBroodOnset && !hasSister && mayBreed && isFlightWeather(day)) {
            m_broods.push_back({day, brood.generation, true});
            hasSister = true;
        }
    }
    return development;
}

bool BarkBeetleGenerations::isFlightWeather(int day) const
{
    return m_climate.dayOfYear(day).maxTemperature > flightThreshold;
}
