/*
 * Offers a sapling cohort's values to formulas as a table of names and functions. Species index,
 * height and age come straight from the cohort, while stem number, diameter and foliage mass need
 * the species, which is looked up through the unit; foliage mass is computed from the diameter.
 */
#include "model/variables/sapling_wrapper.h"

#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "processes/regeneration/sapling_cell.h"

namespace {

/// Null for a slot that was never used, and without a unit.
const Species* speciesOf(const CohortOnUnit& sapling)
{
    return sapling.unit ? sapling.unit->speciesSet()->species(sapling.cohort->species_index) : nullptr;
}

double representedStems(const CohortOnUnit& sapling)
{
    const Species* species = speciesOf(sapling);
    // Without a species the value is 0, so a formula on "nrep" still evaluates for a cohort that
    // has no unit.
    return species ? species->saplingGrowthParameters().representedStemNumber(sapling.cohort->height) : 0.0;
}

/// cm
double diameter(const CohortOnUnit& sapling)
{
    const Species* species = speciesOf(sapling);
    return species ? species->saplingGrowthParameters().dbh(sapling.cohort->height) : 0.0;
}

/// kg on one stem
double foliageMass(const CohortOnUnit& sapling)
{
    const Species* species = speciesOf(sapling);
    return species ? species->biomassFoliage(diameter(sapling)) : 0.0;
}

const VariableTable<CohortOnUnit>& saplingVariables()
{
    // Built on the first call and shared from then on; being static, it outlives the wrappers that
    // refer to it.
    static const VariableTable<CohortOnUnit> table{
        {"species", [](const CohortOnUnit& sapling) -> double { return sapling.cohort->species_index; }},
        {"height", [](const CohortOnUnit& sapling) -> double { return sapling.cohort->height; }},
        {"age", [](const CohortOnUnit& sapling) -> double { return sapling.cohort->age; }},
        {"nrep", representedStems},
        {"dbh", diameter},
        {"foliagemass", foliageMass},
    };
    return table;
}

} // namespace

SaplingWrapper::SaplingWrapper(const SaplingCohort* cohort, const ResourceUnit* unit) : TableWrapper(saplingVariables())
{
    // A null cohort becomes an empty optional here, so no CohortOnUnit ever holds a null cohort.
    setSapling(cohort, unit);
}
