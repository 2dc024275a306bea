/*
 * Rates how well the year suited the seedlings of one species on one resource unit. Setup ties the
 * object to a climate and a species record; each calculation then fetches the seedling climate
 * and, if that is suitable, multiplies the factors for soil water, organic layer and frost. The
 * results stay in the members until the next calculation or clearing, and the debug output reads
 * them from there.
 */
#include "processes/regeneration/establishment.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/production/response_functions.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"

#include <QDebug>

#include <cmath>

namespace {

/// The share of the seedlings that survives so many days of frost after bud burst.
double frostFactor(double frostTolerance, int frostDays)
{
    // Frost days count by their square root: a tolerance of 0.5 leaves 0.5 after one day, 0.25
    // after four and 0.125 after nine.
    return frostDays > 0 ? std::pow(frostTolerance, std::sqrt(frostDays)) : 1.0;
}

/// The share of the seedlings that roots through an organic layer of this depth (m); `sensitivity` is per cm.
double organicLayerFactor(double depth, double sensitivity)
{
    // The depth is converted to cm to match the sensitivity: 0.1 m at 0.05 per cm gives exp(-0.5),
    // about 0.61.
    return std::exp(-centimetresPerMetre * depth * sensitivity);
}

} // namespace

void Establishment::setup(const Climate* climate, UnitSpecies* unitSpecies)
{
    // The record is checked before the climate because the climate's error message reads the unit
    // through it. Nothing is assigned until both checks have passed.
    if (!unitSpecies || !unitSpecies->species() || !unitSpecies->resourceUnit())
        throw IException("Establishment::setup: important variable is null (are the species properly set up?).");
    if (!climate) {
        const ResourceUnit& unit = *unitSpecies->resourceUnit();
        throw IException(QString("Establishment::setup: no valid climate for a resource unit: RU-Index: %1, RU-ID: %2, "
                                 "coords: (%3/%4) ")
                             .arg(unit.index())
                             .arg(unit.id())
                             .arg(unit.boundingBox().center().x())
                             .arg(unit.boundingBox().center().y()));
    }
    m_climate = climate;
    m_unitSpecies = unitSpecies;
    clear();
}

void Establishment::clear()
{
    m_pAbiotic = 0.0;
    m_waterLimitation = 0.0;
    m_seedlingClimate = {};
}

void Establishment::calculateAbioticEnvironment(SeedlingClimates& climates)
{
    const Species& species = *m_unitSpecies->species();
    m_unitSpecies->calculate(true);

    m_seedlingClimate = climates.of(*m_climate, species);
    // Set before the suitability test, so that an unsuitable climate leaves a probability of 0.
    // The water limitation is not computed in that case and keeps its value, which is 0 after
    // clear().
    m_pAbiotic = 0.0;
    if (!m_seedlingClimate.isSuitable())
        return;

    m_waterLimitation = calculateWaterLimitation();
    // The factors multiply, so a single 0 rules out establishment: 0.8 for the organic layer, 0.5
    // for water and 0.25 for frost give 0.1.
    m_pAbiotic = calculateSOLDepthFactor() * m_waterLimitation *
                 frostFactor(species.establishmentParameters().estFrostTolerance, m_seedlingClimate.TACAFrostAfterBud);
}

double Establishment::calculateWaterLimitation() const
{
    const Species& species = *m_unitSpecies->species();
    const double psiMin = species.establishmentParameters().estPsiMin;
    // A threshold of 0 or above switches the water limitation off for the species. Below 0 it is
    // the potential at which the response reaches 0.
    if (psiMin >= 0.0)
        return 1.0;
    return soilWaterResponse(m_unitSpecies->resourceUnit()->waterCycle().estPsiMin(species.phenologyClass()), psiMin);
}

double Establishment::calculateSOLDepthFactor() const
{
    const double sensitivity = m_unitSpecies->species()->establishmentParameters().estSOLthickness;
    const Water::Permafrost* permafrost = m_unitSpecies->resourceUnit()->waterCycle().permafrost();
    // Without a permafrost model there is no organic layer depth to read, and a sensitivity of 0
    // means that the layer does not matter to the species.
    if (sensitivity == 0.0 || !permafrost)
        return 1.0;
    // The organic layer already includes the moss; the sensitivities are calibrated with it counted twice.
    return organicLayerFactor(permafrost->mossLayerDepth() + permafrost->organicLayerDepth(), sensitivity);
}

// Reports stored results and computes nothing, so it belongs after calculateAbioticEnvironment()
// and after the year's new saplings have been counted. The debug table and the log are switched on
// separately.
void Establishment::writeDebugOutputs() const
{
    constexpr double avgProbDensity = 0.0; // the table has a column for the seed density, which is not computed
    const ResourceUnit& unit = *m_unitSpecies->resourceUnit();
    const QString& speciesId = m_unitSpecies->species()->id();
    const double fEnvYr = m_unitSpecies->prod3PG().fEnvYr();
    const int added = m_unitSpecies->saplingStats().added;
    const SeedlingClimate& climate = m_seedlingClimate;

    GlobalSettings& hub = GlobalSettings::instance();
    if (hub.isDebugEnabled(DebugEstablishment) && unit.createDebugOutput())
        hub.debugList(unit.index(), DebugEstablishment)
            << speciesId << unit.index() << unit.id() << avgProbDensity << climate.TACAminTemp << climate.TACAchill
            << climate.TACAfrostFree << climate.TACAgdd << climate.TACAFrostAfterBud << m_waterLimitation << climate.GDD
            << m_pAbiotic << fEnvYr << added;

    if (GlobalSettings::logLevelDebug())
        qDebug() << "establishment of RU" << unit.index() << "species" << speciesId
                 << "seeds density:" << avgProbDensity << "abiotic environment:" << m_pAbiotic << "f_env,yr:" << fEnvYr
                 << "N(established):" << added;
}
