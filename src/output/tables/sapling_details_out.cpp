/*
 * Writes a row for each sapling cohort that passes both the condition on unit and year and the
 * minimum diameter. The cohorts come from livingCohorts(), which has already dropped empty slots
 * and computed stems and diameter. setup() reads the two limits that exec() applies.
 */
#include "output/tables/sapling_details_out.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "output/tables/living_cohort.h"

SaplingDetailsOut::SaplingDetailsOut()
{
    setName("Sapling Details Output", "saplingdetail");
    setDescription("Detailed output on indidvidual sapling cohorts.\n"
                   "For each occupied and living 2x2m pixel, a row is generated, unlessthe tree diameter is below the "
                   "'minDbh' threshold (cm). You can further specify a 'condition' to limit execution for specific "
                   "time/ area with the variables 'ru' (resource unit id) and 'year' (the current year).");
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        speciesColumn(),
        {"position", IntColumn,
         "location of the cell within the resource unit; a number between 0 (lower left corner) and 2499 (upper right "
         "corner) (x=index %% 50; y=floor(index / 50) ).",
         &LivingCohort::cellIndex},
        {"n_represented", DoubleColumn, "number of trees that are represented by the cohort (Reineke function).",
         &LivingCohort::stems},
        {"dbh", DoubleColumn, "diameter of the cohort (cm).", &LivingCohort::dbh},
        {"height", DoubleColumn, "height of the cohort (m).", &LivingCohort::height},
        {"age", IntColumn, "age of the cohort (years) ", &LivingCohort::age},
    });
}

void SaplingDetailsOut::setup()
{
    m_condition.read(".condition");
    // The default of 0 lets every cohort with a non-negative diameter through.
    m_minDbh = GlobalSettings::instance().settings().valueDouble(".minDbh", 0.0);
}

void SaplingDetailsOut::exec()
{
    // Without regeneration there is nothing to list, so the walk over the units is spared.
    if (!GlobalSettings::instance().model()->saplings())
        return;
    for (const ResourceUnit* unit : reportedUnits()) {
        // Checked before livingCohorts(), which would otherwise scan every cell of a unit that is
        // not wanted.
        if (!m_condition.accepts(*unit))
            continue;
        for (const LivingCohort& cohort : livingCohorts(*unit)) {
            // The limit is inclusive: with a minDbh of 1, a cohort of exactly 1 cm is written.
            if (cohort.dbh >= m_minDbh)
                write(*unit, *cohort.species, cohort);
        }
    }
}
