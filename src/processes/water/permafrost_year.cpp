// What changes once a year above and below the permafrost: the moss, the organic layer and the deep ground.

#include "processes/water/permafrost.h"

#include "core/numeric.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "processes/water/water_cycle.h"

#include <algorithm>
#include <cmath>

namespace Water {
namespace {

constexpr double mossSpecificLeafArea = 1.0;  // m²/kg
constexpr double mossMaximumProduction = 0.3; // kg per m² of moss leaves and year

/// The deep ground follows the air's annual mean temperature (°C) over about a decade.
double nextGroundTemperature(double groundTemperature, double annualMeanTemperature)
{
    return 0.9 * groundTemperature + 0.1 * annualMeanTemperature;
}

} // namespace

void Permafrost::newYear()
{
    m_maxSnowDepth = m_maxDepthFrozen = m_maxDepthThawed = 0.0;
    calculateMoss();
    calculateOrganicLayer();
    m_groundTemperature =
        nextGroundTemperature(m_groundTemperature, m_waterCycle->unit()->climate()->annualMeanTemperature());
}

void Permafrost::calculateMoss()
{
    const ResourceUnit& unit = *m_waterCycle->unit();
    Snag* snag = unit.snag();

    // Moss is shaded by the trees and by itself, and smothered by fallen leaves.
    const double light =
        std::exp(-s_moss.lightExtinction * (mossSpecificLeafArea * m_mossBiomass + unit.leafAreaIndex()));
    m_mossFLight =
        limit((light - s_moss.lightCompensation) / (s_moss.lightSaturation - s_moss.lightCompensation), 0.0, 1.0);
    const double leafLitter = snag ? snag->deciduousFoliageLitter() / kilogramsPerTonne : 0.0;
    m_mossFDecid = std::exp(-s_moss.deciduousInhibition * leafLitter);

    // kg/m²
    const double production =
        mossMaximumProduction * m_mossFLight * m_mossFDecid * mossSpecificLeafArea * m_mossBiomass;
    const double respiration = s_moss.respirationRate * m_mossBiomass;
    const double litter = s_moss.turnoverRate * m_mossBiomass;
    m_mossBiomass = std::max(minimumMossBiomass, m_mossBiomass + production - respiration - litter);

    if (snag && litter > 0.0)
        snag->addToSoilFlux(
            {}, {CNPair::ofBiomass(litter * unit.stockableArea(), s_moss.cnRatio), s_moss.decompositionRate});
}

/// The organic layer is the litter and dead wood that lie on the ground, and the moss on top of them.
void Permafrost::calculateOrganicLayer()
{
    const Soil* soil = m_waterCycle->unit()->soil();
    if (!soil)
        return;
    const SoilState& pools = soil->state();
    const double tonnesPerHectare = pools.youngRefractory.biomass() * pools.youngRefractoryAbovegroundFraction +
                                    pools.youngLabile.biomass() * pools.youngLabileAbovegroundFraction;
    const double kilogramsPerSquareMetre = tonnesPerHectare * (kilogramsPerTonne / squareMetresPerHectare);
    m_organicLayerDepth = kilogramsPerSquareMetre / s_parameters.organicLayerDensity + mossLayerDepth();
}

double Permafrost::mossLayerDepth() const
{
    return m_mossBiomass / s_moss.bulkDensity;
}

} // namespace Water
