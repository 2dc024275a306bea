#pragma once

// How a day's weather and soil water limit a plant: 0 stops it, 1 does not hinder it.

#include "core/numeric.h"
#include "processes/climate/climate_day.h"

#include <algorithm>
#include <cmath>

constexpr double kilopascalsPerMegapascal = 1000.0;

/// Falls linearly from 1 at field capacity to 0 at `psiMin`. Both soil water potentials are in MPa.
constexpr double soilWaterResponse(double psi, double psiMin)
{
    constexpr double psiFieldCapacity = -0.015; // MPa
    return limit((psi - psiMin) / (psiFieldCapacity - psiMin), 0.0, 1.0);
}

/// Stomata close in dry air; `exponent` (1/kPa) is negative.
inline double vpdResponse(const ClimateDay& day, double exponent)
{
    return std::exp(exponent * day.vpd);
}

/// Rises linearly with the delayed temperature from 0 at `tempMin` to 1 at `tempMax` (°C).
constexpr double temperatureResponse(const ClimateDay& day, double tempMin, double tempMax)
{
    return std::min(1.0, std::max(0.0, day.delayedTemperature - tempMin) / (tempMax - tempMin));
}

/// Dry soil or dry air, whichever limits more. Soil water potentials are in MPa.
constexpr double soilAtmosphereResponse(double psi, double psiMin, double responseToVpd)
{
    return std::min(soilWaterResponse(psi, psiMin), responseToVpd);
}
