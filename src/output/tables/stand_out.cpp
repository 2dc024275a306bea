/*
 * Writes the living aggregates of each species on each unit, passing them through two separate
 * filters. The condition decides whether the table is written at all this year, and the unit
 * filter then picks among the reported units. setup() reads both, and exec() applies them from the
 * coarsest to the finest.
 */
#include "output/tables/stand_out.h"

#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "output/tables/aggregate_columns.h"

StandOut::StandOut()
{
    setName("Stand by species/RU", "stand");
    setDescription(
        "Output of aggregates on the level of RU x species. Values are always aggregated per hectare (of stockable "
        "area). Use the 'area' column to scale to the actual values on the resource unit.\n"
        "The output is created after the growth of the year, i.e. output with year=2000 means effectively the state of "
        "at the end of the year 2000. The initial state (without any growth) is indicated by the year 'startyear-1'. "
        "You can use the 'condition' to control if the output should be created for the current year (see dynamic "
        "stand output),, and you can use the 'rufilter' to limit the output to resource units that satisfy the given "
        "condition (e.g. 'id=3', or 'leafAreaIndex<2', see ((resource unit variables))).");
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        speciesColumn(),
        {"area_ha", DoubleColumn, "stockable forest area on the resource unit (in ha).", stockableHectares},
    });
    addColumns(livingStandColumns("Leaf Area Index (m2/m2) (trees >4m)"));
    addColumns({{"cohort_basal_area", DoubleColumn, "basal area (m2) of saplings (>1.3m and <4m)",
                 &StandAggregates::basalAreaSaplings}});
}

void StandOut::setup()
{
    m_condition.read(".condition");
    m_unitFilter.read(".rufilter");
}

void StandOut::exec()
{
    // The year is the same for all units, so a year that is not wanted ends the work before any
    // unit is visited.
    if (!m_condition.holdsThisYear())
        return;
    for (const ResourceUnit* unit : reportedUnits()) {
        if (!m_unitFilter.accepts(*unit))
            continue;
        for (const auto& record : unit->unitSpecies()) {
            const StandAggregates& living = record->statistics();
            // Either trees or cohorts suffice. A species with 0 trees but some cohorts still
            // appears, with its tree count at zero; one with neither is left out.
            if (living.count != 0.0 || wholeCohorts(living) != 0)
                write(*unit, *record->species(), living);
        }
    }
}
