#pragma once

// The equations of the fire module, from drought to crown kill.

#include "core/constants.h"
#include "processes/climate/climate_day.h"

struct FireSettings;
struct WaterCycleData;

constexpr double fireCellSize = 20.0;                        ///< m
constexpr double fireCellArea = fireCellSize * fireCellSize; ///< m²
constexpr double hectaresPerFireCell = fireCellArea / squareMetresPerHectare;
constexpr int fireCellsPerUnit = 5; ///< counted along one side

struct FireWind
{
    double speed = 0.0;     ///< m/s
    double direction = 0.0; ///< degrees
};

/// What would burn on a site at its present drought, kg/ha of dry biomass.
struct Fuel
{
    double forestFloor = 0.0;
    double downedWood = 0.0;
    double moss = 0.0;

    double total() const { return downedWood + forestFloor + moss; }
};

/// The year's mean Keetch-Byram drought index as a share of its maximum, from 0 (always wet) to 1.
/// `meanAnnualPrecipitation` (mm) stands for how much vegetation there is to dry the soil.
double droughtIndex(DayRange year, const WaterCycleData& water, double meanAnnualPrecipitation);

/// The yearly probability that a fire starts on one fire cell, such that fires of the average size (m²) burn each
/// place once in `fireReturnInterval` years.
double baseIgnitionProbability(double fireReturnInterval, double averageFireSize);

/// That probability in a year of `relativeDrought` (the drought index over its reference) and under suppression.
double ignitionProbability(double baseProbability, double relativeDrought, double suppression);

/// How far the wind drives a fire in the given direction (degrees), m per step of the spread.
double windFactor(const FireWind& wind, double direction);

/// How far a slope (rise over run, negative downhill) carries a fire, m per step of the spread.
double slopeFactor(double slope);

/// The probability that a fire which advances by `reach` (m) per step crosses `distance` (m) in this one.
double spreadProbability(double reach, double distance);

/// The shares of forest floor (also of moss) and downed wood that burn at the drought index `KBDI`.
double forestFloorConsumption(const FireSettings& settings, double KBDI);
double downedWoodConsumption(const FireSettings& settings, double KBDI);

/// The share of the crowns that `fuel` (kg/ha) scorches among trees of the given mean diameter (cm).
double crownKillFraction(const FireSettings& settings, double meanDbh, double fuel);
