#include "plugins/fire/fire_equations.h"

#include "core/numeric.h"
#include "plugins/fire/fire_settings.h"
#include "processes/water/water_cycle_data.h"

#include <algorithm>
#include <cmath>

namespace {

// Keetch and Byram count the soil's water deficit in hundredths of an inch.
constexpr double millimetresPerInch = 25.4;
constexpr double initialDeficit = 100.0;
constexpr double maximumDeficit = 800.0;

constexpr double referenceReach = 30.0; // m per step, in calm air

double toFahrenheit(double celsius)
{
    return celsius * 9.0 / 5.0 + 32.0;
}

/// The drying power of a day with that maximum temperature (°C).
double evaporativeDemand(double maxTemperature)
{
    return 0.9676 * std::exp(0.0486 * toFahrenheit(maxTemperature)) - 8.299;
}

/// Divides the drying: the sparse vegetation of a dry region (mm a year) draws less water from the soil.
double vegetationDamping(double meanAnnualPrecipitation)
{
    return 1.0 + 10.88 * std::exp(-0.0441 * meanAnnualPrecipitation / millimetresPerInch);
}

} // namespace

double droughtIndex(DayRange year, const WaterCycleData& water, double meanAnnualPrecipitation)
{
    constexpr double lowestDryingTemperature = 10.0; // °C
    constexpr double dryingScale = 0.001;
    constexpr double daysPerYear = 365.0; // in leap years too: reference values of the index rest on it

    const double damping = vegetationDamping(meanAnnualPrecipitation);
    double deficit = initialDeficit;
    double sum = 0.0;
    int index = 0;
    for (const ClimateDay& day : year) {
        deficit = std::max(0.0, deficit - 100.0 * water.waterToGround[index] / millimetresPerInch);
        if (day.maxTemperature > lowestDryingTemperature && water.snowPack[index] == 0.0)
            deficit += evaporativeDemand(day.maxTemperature) / damping * (maximumDeficit - deficit) * dryingScale;
        sum += deficit;
        ++index;
    }
    return sum / (daysPerYear * maximumDeficit);
}

double baseIgnitionProbability(double fireReturnInterval, double averageFireSize)
{
    return 1.0 / fireReturnInterval * fireCellSize * fireCellSize / averageFireSize;
}

double ignitionProbability(double baseProbability, double relativeDrought, double suppression)
{
    // Scripts rule out ignitions with a suppression of 0. Not-a-number, as the odds then give, passes no draw.
    if (baseProbability >= 1.0 && suppression != 0.0)
        return 1.0;
    const double odds = relativeDrought * (baseProbability / (1.0 - baseProbability)) / suppression;
    return odds / (1.0 + odds);
}

double windFactor(const FireWind& wind, double direction)
{
    constexpr double calm = 0.5; // m/s
    constexpr double milesPerHourPerMetrePerSecond = 2.2369362920544025;
    constexpr double focusExponent = 0.6;
    constexpr double gainPerMilePerHour = 0.125;
    constexpr double north = 0.01; // degrees; up to here a direction always counts as downwind

    if (wind.speed <= calm)
        return referenceReach;
    const double angle = direction <= north ? 0.0 : toRadians(std::abs(direction - wind.direction));
    const double speed = wind.speed * milesPerHourPerMetrePerSecond;
    const double alignment = std::pow((std::cos(angle) + 1.0) / 2.0, std::pow(speed, focusExponent));
    return alignment * (speed * gainPerMilePerHour + 1.0) * referenceReach;
}

double slopeFactor(double slope)
{
    constexpr double downhillBraking = 20.0;
    constexpr double largestUphillGain = 4.0;
    if (slope < 0.0)
        return referenceReach * (1.0 - downhillBraking * square(slope));
    return referenceReach * largestUphillGain / (1.0 + 3.5 * std::exp(-10.0 * slope));
}

double spreadProbability(double reach, double distance)
{
    const double rate = reach / distance;
    return rate > 0.0 ? std::pow(0.5, 1.0 / rate) : 0.0;
}

double forestFloorConsumption(const FireSettings& settings, double KBDI)
{
    return settings.fuelKFC1 + settings.fuelKFC2 * KBDI;
}

double downedWoodConsumption(const FireSettings& settings, double KBDI)
{
    return settings.fuelKFC3 * KBDI;
}

double crownKillFraction(const FireSettings& settings, double meanDbh, double fuel)
{
    return limit((settings.crownKill1 + settings.crownKill2 * meanDbh) * fuel / kilogramsPerTonne, 0.0, 1.0);
}
