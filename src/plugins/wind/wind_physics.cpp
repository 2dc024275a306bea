#include "plugins/wind/wind_physics.h"

#include "core/numeric.h"

#include <cmath>

namespace {

/// The area that the crowns show to the wind, per area of ground.
double frontalAreaIndex(const ExposedTree& tree, const WindSpeciesParameters& parameters, double stems)
{
    constexpr double porosity = 0.5;
    const double silhouette =
        tree.height * parameters.crownLength * 2.0 * tree.crownRadius * parameters.crownAreaFactor;
    return silhouette * porosity / (heightCellArea / stems);
}

/// The height (m) from which the wind profile above the canopy seems to start.
double zeroPlaneDisplacement(double height, double frontalArea)
{
    constexpr double displacementCoefficient = 7.5;
    const double s = std::sqrt(displacementCoefficient * frontalArea);
    return height * (1.0 - (1.0 - std::exp(-s)) / s);
}

/// The roughness length (m) of a canopy that rises `exposedHeight` above the zero plane.
double roughnessLength(double exposedHeight, double frontalArea)
{
    constexpr double vonKarman = 0.4;
    constexpr double sublayerInfluence = 0.193;
    constexpr double surfaceDrag = 0.003;
    constexpr double crownDrag = 0.3;
    constexpr double densestFrontalArea = 0.6; // denser crowns only shelter each other
    const double drag = surfaceDrag + crownDrag * std::min(frontalArea, densestFrontalArea) * 0.5;
    return exposedHeight * std::exp(sublayerInfluence - vonKarman / std::sqrt(drag));
}

/// The load behind a gap of the given width, relative to that behind a gap of ten tree heights or more.
double gapFactor(double fetch, double height)
{
    constexpr double widestGap = 10.0; // tree heights
    return (0.001 + 0.001 * std::pow(std::min(fetch / height, widestGap), 0.562)) / 0.00465;
}

/// The turning moment at the stem base per squared wind speed, Nm / (m/s)².
double turningMomentCoefficient(const ExposedTree& tree, double competition)
{
    const double size = square<double>(tree.dbh) / 10000.0 * tree.height; // m³
    return 4.42 + 122.1 * size - 0.141 * competition - 14.6 * size * competition;
}

} // namespace

double crownWindSpeed(const ExposedTree& tree, const WindSpeciesParameters& parameters, double stems, double windSpeed)
{
    constexpr double referenceHeight = 10.0; // m
    const double frontalArea = frontalAreaIndex(tree, parameters, stems);
    const double exposedHeight = tree.height - zeroPlaneDisplacement(tree.height, frontalArea);
    const double roughness = roughnessLength(exposedHeight, frontalArea);
    return windSpeed * std::log(exposedHeight / roughness) / std::log(referenceHeight / roughness);
}

CriticalWindSpeeds criticalWindSpeeds(const ExposedTree& tree, const WindSpeciesParameters& parameters, double fetch,
                                      double competition, double factorEdge)
{
    const double load = turningMomentCoefficient(tree, competition) * gapFactor(fetch, tree.height) * factorEdge;
    const double dbh = tree.dbh;
    const double rootResistance = tree.stemMass * parameters.wetBiomassFactor * parameters.CReg; // Nm
    const double stemResistance = dbh * dbh * dbh * parameters.MOR * pi / 32.0;                  // cm³ MPa = Nm
    return {std::sqrt(rootResistance / load), std::sqrt(stemResistance / load)};
}

double soilTemperature(const AirTemperatures& air, double leafAreaIndex, int dayOfYear)
{
    constexpr double groundCover = 0.2; // leaf area index
    constexpr double radiansPerDay = 0.01721420632103996;
    constexpr double autumnCrossingDay = 297.0; // when the wave falls through its mean
    const double cover = leafAreaIndex + groundCover;
    const double season = std::sin((autumnCrossingDay - dayOfYear) * radiansPerDay);
    const double airAmplitude = air.summerMean - air.yearMean;

    const double soilAmplitude = 1.12 * airAmplitude * std::exp(-0.15 * cover) * std::exp(-0.3) + 2.22;
    const double soilMean = 1.23 * air.yearMean * std::exp(-0.06 * cover);
    const double coolerThanUsual = airAmplitude * season + air.yearMean - air.dayMean;
    return soilAmplitude * season + soilMean - std::exp(-0.8) * coolerThanUsual;
}
