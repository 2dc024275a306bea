#include "processes/water/canopy.h"

#include "core/constants.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double latentHeatOfVaporisation = 2460000.0; // J/kg
/// The slope of the saturation vapour pressure curve over the psychrometric constant, at 20 °C.
constexpr double relativeSlope = 2.2;
constexpr double onePlusRelativeSlope = 3.2;

/// How much of a day's precipitation (mm) falls through crowns of needles.
double needleThroughfallFraction(double precipitation)
{
    return 0.9 * std::sqrt(1.03 - std::exp(-0.055 * precipitation));
}

/// The same for broadleaves.
double broadleafThroughfallFraction(double precipitation)
{
    return 0.9 * std::pow(1.22 - std::exp(-0.055 * precipitation), 0.35);
}

/// The part of the ground that lies under leaves.
double canopyCover(double leafAreaIndex)
{
    constexpr double extinction = 0.5;
    return 1.0 - std::exp(-extinction * leafAreaIndex);
}

/// The mean net radiation during daylight, W/m², from the day's global radiation (MJ/m²) and its length (s).
double netRadiation(double radiation, double daylight)
{
    constexpr double absorbedFraction = 0.8;
    constexpr double longWaveLoss = 90.0; // W/m²
    return radiation * joulesPerMegajoule / daylight * absorbedFraction - longWaveLoss;
}

/// The drying power of the air, W/m², at a vapour pressure deficit in kPa.
double dryingPower(double vpd, double airDensity, double boundaryLayerConductance)
{
    constexpr double millibarsPerKilopascal = 10.0;
    constexpr double humidityPerMillibar = 0.000622; // kg of vapour in a kg of air
    return airDensity * latentHeatOfVaporisation * (vpd * millibarsPerKilopascal * humidityPerMillibar) *
           boundaryLayerConductance;
}

/// The water (mm) that evaporates during `daylight` seconds, after Penman and Monteith. `conductanceRatio` is the
/// conductance of the boundary layer over that of the canopy: 0 for wet leaves, infinite for closed stomata.
double penmanMonteith(double netRadiation, double dryingPower, double conductanceRatio, double daylight)
{
    const double latentHeatFlux =
        (relativeSlope * netRadiation + dryingPower) / (onePlusRelativeSlope + conductanceRatio);
    return latentHeatFlux / latentHeatOfVaporisation * daylight;
}

/// The day's evapotranspiration (mm) of a well-watered lawn at sea level after FAO-56, from its net radiation (W/m²
/// during `daylight` seconds).
double referenceEvapotranspiration(const ClimateDay& day, double netRadiation, double daylight)
{
    constexpr double radiationWeight = 0.8976;
    constexpr double aerodynamicWeight = 60.54468140954133;
    constexpr double windSpeed = 2.0; // m/s
    constexpr double denominator = 2.313016738631144;

    const double radiationTerm = radiationWeight * netRadiation * daylight / joulesPerMegajoule;
    const double vpdTerm = windSpeed * aerodynamicWeight * day.vpd / (day.temperature + zeroCelsius);
    return (radiationTerm + vpdTerm) / denominator;
}

} // namespace

void Canopy::newYear(const Parameters& parameters, double needleLAI, double broadleafLAI, double maxConductance)
{
    *this = {};
    m_parameters = parameters;
    m_needleLAI = needleLAI;
    m_broadleafLAI = broadleafLAI;
    m_LAI = needleLAI + broadleafLAI;
    m_avgMaxCanopyConductance = maxConductance;
    if (m_LAI > 0.0) {
        const double closedCanopyStorage =
            parameters.needleStorage * needleLAI / m_LAI + parameters.broadleafStorage * broadleafLAI / m_LAI;
        m_storageCapacity = closedCanopyStorage * canopyCover(m_LAI);
    }
}

double Canopy::flow(double precipitation)
{
    m_interception = m_evaporation = 0.0;
    if (m_LAI == 0.0 || precipitation == 0.0)
        return precipitation;

    double potential = 0.0;
    if (m_needleLAI > 0.0)
        potential += precipitation * (1.0 - needleThroughfallFraction(precipitation)) * m_needleLAI / m_LAI;
    if (m_broadleafLAI > 0.0)
        potential += precipitation * (1.0 - broadleafThroughfallFraction(precipitation)) * m_broadleafLAI / m_LAI;
    m_interception = std::min({potential, m_storageCapacity, precipitation});
    return precipitation - m_interception;
}

double Canopy::evapotranspiration(const ClimateDay& day, double daylength, double response)
{
    const double daylight = daylength * secondsPerHour;
    const bool isPolarNight = daylight == 0.0;
    const double radiation = isPolarNight ? 0.0 : netRadiation(day.radiation, daylight);
    m_referenceET[day.month - 1] += referenceEvapotranspiration(day, radiation, daylight);
    if (isPolarNight)
        return 0.0;

    const double boundaryLayer = m_parameters.boundaryLayerConductance;
    const double drying = dryingPower(day.vpd, m_parameters.airDensity, boundaryLayer);
    const double conductance = response * m_avgMaxCanopyConductance;
    double transpiration = penmanMonteith(radiation, drying, boundaryLayer / conductance, daylight);

    if (m_interception > 0.0) {
        // Leaves transpire only for the part of the day that is left once they have dried. A negative rate is dew.
        const double wetRate = penmanMonteith(radiation, drying, 0.0, daylight);
        m_evaporation = std::min(wetRate, m_interception);
        m_interception -= m_evaporation;
        transpiration = wetRate > 0.0 ? transpiration / wetRate * (wetRate - m_evaporation) : 0.0;
    }
    return std::max(0.0, transpiration);
}
