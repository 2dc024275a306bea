/*
 * Writes the management statistics that the species records of each reported unit already hold,
 * without summing anything itself. The constructor fixes the columns, and exec() passes unit,
 * species and aggregates together as the sources of a row.
 */
#include "output/tables/management_out.h"

#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "output/output_filter.h"
#include "output/tables/aggregate_columns.h"

ManagementOut::ManagementOut()
{
    setName("Removed trees by species/RU", "management");
    setDescription(
        "Aggregates for trees that are removed in current year on the level of RU x species. All values are "
        "scaled to one hectare.The output is created after the growth of the year, but trees that management "
        "removes before the growth are counted as they were before the growth of that year.");
    addColumns({yearColumn(), ruColumn(), ridColumn(), speciesColumn(), countColumn("tree count (living)")});
    addColumns(sizeColumns());
    addColumns({basalAreaColumn()});
}

void ManagementOut::exec()
{
    for (const ResourceUnit* unit : reportedUnits()) {
        for (const auto& record : unit->unitSpecies()) {
            // A species from which nothing was removed on this unit gets no row, so a missing row
            // stands for zero.
            if (record->statisticsMgmt().count != 0.0)
                write(*unit, *record->species(), record->statisticsMgmt());
        }
    }
}
