/*
 * Writes the statistics on dead trees that the species records of the reported units hold. It is
 * built like ManagementOut but reads statisticsDead() and adds the NPP columns, so trees counted
 * as removed by management are looked up in that table instead.
 */
#include "output/tables/stand_dead_out.h"

#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "output/output_filter.h"
#include "output/tables/aggregate_columns.h"

StandDeadOut::StandDeadOut()
{
    setName("Dead trees by species/RU", "standdead");
    setDescription("Died trees in current year on the level of RU x species. The output is created after the growth of "
                   "the year, i.e. the growth of year trees are dying in is included! NPP and NPP_kg are not recorded "
                   "for trees that are removed during management. ");
    addColumns(
        {yearColumn(), ruColumn(), ridColumn(), speciesColumn(), countColumn("tree count (that died this year)")});
    addColumns(sizeColumns());
    addColumns({basalAreaColumn()});
    addColumns(nppColumns());
}

void StandDeadOut::exec()
{
    for (const ResourceUnit* unit : reportedUnits()) {
        for (const auto& record : unit->unitSpecies()) {
            // Only species with dead trees on the unit get a row; a missing row means none died.
            if (record->statisticsDead().count != 0.0)
                write(*unit, *record->species(), record->statisticsDead());
        }
    }
}
