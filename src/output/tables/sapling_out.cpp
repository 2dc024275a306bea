/*
 * Writes the regeneration statistics of each species on each unit that satisfies the condition
 * read by setup(). The numbers come ready-made from the species record, so exec() only selects
 * what to write. Single cohorts are the business of SaplingDetailsOut; here a species has at most
 * one row per unit.
 */
#include "output/tables/sapling_out.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "output/tables/aggregate_columns.h"

SaplingOut::SaplingOut()
{
    setName("Sapling Output", "sapling");
    setDescription(
        "Output of the establishment/sapling layer per resource unit and species.\n"
        "The output covers trees between a dbh of 1cm (height>1.3m) and the recruitment threshold (i.e. a height of "
        "4m).Cohorts with a dbh < 1cm are counted in 'cohort_count_ha' and in the averages.\n\n"
        "You can specify a 'condition' to limit execution for specific time/ area with the variables 'ru' (resource "
        "unit id) and 'year' (the current year)");
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        speciesColumn(),
        {"count_ha", IntColumn,
         "number of represented individuals on the resource unit (tree height >1.3m), not per ha.",
         &SaplingStatistics::livingSaplings},
        {"count_small_ha", IntColumn,
         "number of represented individuals on the resource unit (with height <=1.3m), not per ha.",
         &SaplingStatistics::livingSmallSaplings},
        {"cohort_count_ha", IntColumn, "number of cohorts on the resource unit, not per ha.",
         &SaplingStatistics::livingCohorts},
        {"height_avg_m", DoubleColumn, "arithmetic average height of the cohorts (m) ",
         &SaplingStatistics::averageHeight},
        {"age_avg", DoubleColumn, "arithmetic average age of the sapling cohorts (years)",
         &SaplingStatistics::averageAge},
        {"LAI", DoubleColumn, "leaf area index of the regeneration layer (m2/m2)", &SaplingStatistics::leafAreaIndex},
    });
}

void SaplingOut::setup()
{
    m_condition.read(".condition");
}

void SaplingOut::exec()
{
    // The whole table depends on the regeneration module, so one check ahead of the loops is
    // enough.
    if (!GlobalSettings::instance().model()->saplings())
        return;
    for (const ResourceUnit* unit : reportedUnits()) {
        // The condition concerns unit and year, not species, and so is settled once for all
        // records of the unit.
        if (!m_condition.accepts(*unit))
            continue;
        for (const auto& record : unit->unitSpecies()) {
            // Two sets of figures are involved: the stand aggregates decide whether the species
            // gets a row, while the row itself shows the sapling statistics. StandOut applies the
            // same cohort test to admit species that have saplings but no trees.
            if (wholeCohorts(record->statistics()) != 0)
                write(*unit, *record->species(), record->saplingStats());
        }
    }
}
