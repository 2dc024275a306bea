/*
 * Flattens the sapling cells of a unit into a list of cohorts with derived stem number and
 * diameter, leaving out empty slots. The result holds plain copies of the numbers, but its species
 * pointers still refer to the model's species.
 */
#include "output/tables/living_cohort.h"

#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/sapling_cell.h"

std::vector<LivingCohort> livingCohorts(const ResourceUnit& unit)
{
    std::vector<LivingCohort> cohorts;
    if (!unit.saplingCells())
        return cohorts;
    for (int index = 0; index < saplingCellsPerUnit; ++index) {
        const SaplingCell& cell = unit.saplingCells()[index];
        const int cohortsInCell = cell.occupiedSlots();
        for (const SaplingCohort& cohort : cell.saplings) {
            if (!cohort.isOccupied())
                continue;
            const Species* species = cohort.resourceUnitSpecies(&unit)->species();
            const SaplingGrowthParameters& growth = species->saplingGrowthParameters();
            // The ratio of height to diameter turns 1.6 m at a ratio of 80 into 0.02 m, stored
            // below as 2 cm.
            const float diameter = cohort.height / growth.sapHDSapling; // m
            const double stems = growth.representedStemNumber(cohort.height) / cohortsInCell;
            cohorts.push_back({species, index, stems, diameter * 100.0, cohort.height, cohort.age});
        }
    }
    return cohorts;
}
