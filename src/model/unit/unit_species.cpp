/*
 * Links a species to its unit and computes its response and production when first needed in a
 * year. The year of the last computation guards against repeating it.
 */
#include "model/unit/unit_species.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "model/model_settings.h"
#include "model/unit/resource_unit.h"
#include "processes/water/water_cycle.h"

void UnitSpecies::setup(Species* species, ResourceUnit* unit)
{
    m_species = species;
    m_resourceUnit = unit;
    m_response.setup(this);
    m_prod3PG.setResponses(&m_response);
    if (ModelSettings::current().regenerationEnabled)
        m_establishment.setup(unit->climate(), this);
    m_statistics.unitSpecies = this;
    m_statisticsDead.unitSpecies = this;
    m_statisticsMgmt.unitSpecies = this;
}

void UnitSpecies::calculate(bool fromEstablishment, bool hasLivingTrees)
{
    // Must be read before the statistics are cleared, which sets the leaf area to 0.
    const bool hasLeaves = hasLivingTrees || m_statistics.leafAreaIndex > 0.0;
    if (!fromEstablishment)
        m_statistics.clear(); // the trees enter again as they grow

    const int year = GlobalSettings::instance().currentYear();
    if (m_lastYear == year)
        return;
    // The year is not recorded here, so establishment can still ask for the computation later in
    // the same year.
    if (!hasLeaves && !fromEstablishment) {
        m_response.clear();
        m_prod3PG.clear();
        return;
    }

    if (fromEstablishment)
        m_resourceUnit->waterCycle().run(); // a unit without trees has not run it yet
    const DebugTimer timer("response+3pg", true);
    m_response.calculate();
    m_prod3PG.calculate();
    m_lastYear = year;
}

bool UnitSpecies::hasProductionOfThisYear() const
{
    return m_lastYear == GlobalSettings::instance().currentYear();
}

double UnitSpecies::leafAreaIndex() const
{
    const double area = m_resourceUnit->stockableArea();
    // The sapling statistics hold leaf area in m²; without stockable area the index is 0.
    return area > 0.0 ? m_saplingStats.leafArea / area : 0.0;
}
