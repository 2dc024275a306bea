/*
 * Writes one row per planning unit with its plan and its harvests, brought to values per hectare
 * where the unit or its scheduler returns totals. The helper functions compute the harvest shares,
 * and the final harvest is derived from them as the remainder. The getters run when exec() passes
 * a unit to write().
 */
#include "umo/outputs/unit_out.h"

#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/scheduler/scheduler.h"

namespace UMO {
namespace {

// Turns a total of the unit into a value per hectare: 300 m³ on 60 ha gives 5. A unit without area
// yields 0 instead of a division by zero.
double perHectare(const FMUnit& unit, double volume)
{
    return unit.area() > 0.0 ? volume / unit.area() : 0.0;
}

// This total has to include thinning and salvage, because the final harvest is found by
// subtracting both from it.
double realizedHarvest(const FMUnit& unit)
{
    return perHectare(unit, unit.harvestSinceLastUpdate());
}

double thinningHarvest(const FMUnit& unit)
{
    return perHectare(unit, unit.annualThinningHarvest());
}

// The volume is kept by the scheduler, and is read here without asking whether the scheduler is
// enabled.
double salvageHarvest(const FMUnit& unit)
{
    return perHectare(unit, unit.scheduler().extraHarvest());
}

} // namespace

UnitOut::UnitOut()
{
    setName("Annual harvests and harvest plan on unit level.", "umoUnit");
    setDescription("The output provides planned and realized harvests on the level of planning units. Note that the "
                   "planning unit area, mean age, mean volume and MAI are only updated every 10 years. Harvested "
                   "timber is given as 'realizedHarvest', which is the sum of 'finalHarvest', 'thinningHarvest' and "
                   "'salvageHarvest'. The 'salvageHarvest' (disturbed trees taken by salvage activities) is not part "
                   "of 'finalHarvest', and is written also when the scheduler is disabled.");
    // Final harvest is the remainder of the total: 6.0 realized less 1.5 thinning and 0.5 salvage
    // gives 4.0. The three helpers must therefore use the same unit and period. The annual plan is
    // 0 while the scheduler is disabled. Mean increment, decade plan and running delta are written
    // as the unit returns them; of the plan columns, none is divided by the area here.
    addColumns({
        yearColumn(),
        {"id", StringColumn, "unique identifier of the planning unit", &FMUnit::id},
        {"area", DoubleColumn, "total area of the unit (ha)", &FMUnit::area},
        {"age", DoubleColumn, "mean stand age (area weighted) (updated every 10yrs)", &FMUnit::meanAge},
        {"U", IntColumn, "default rotation length for stands of the unit (years)", &FMUnit::U},
        {"thinningIntensity", DoubleColumn, "default thinning intensity for the unit", &FMUnit::thinningIntensity},
        {"volume", DoubleColumn, "mean standing volume (updated every 10yrs), m3/ha",
         [](const FMUnit& unit) { return perHectare(unit, unit.totalVolume()); }},
        {"MAI", DoubleColumn, "mean annual increment (updated every 10yrs), m3/ha*yr", &FMUnit::MAI},
        {"decadePlan", DoubleColumn, "planned mean harvest per year for the decade (m3/ha*yr)", &FMUnit::annualTarget},
        {"annualPlan", DoubleColumn, "updated annual plan for the year, m3/ha*yr",
         [](const FMUnit& unit) { return unit.scheduler().enabled() ? unit.scheduler().finalCutTarget() : 0.0; }},
        {"runningDelta", DoubleColumn,
         "current aggregated difference between planned (10yr period) and realised harvests (+decay); positive: more "
         "realized than planned harvests, m3/ha*yr",
         &FMUnit::deviation},
        {"realizedHarvest", DoubleColumn, "total harvested timber volume, m3/ha*yr", realizedHarvest},
        {"finalHarvest", DoubleColumn, "total harvested timber of planned final harvests, m3/ha*yr",
         [](const FMUnit& unit) { return realizedHarvest(unit) - thinningHarvest(unit) - salvageHarvest(unit); }},
        {"thinningHarvest", DoubleColumn, "total harvested timber due to tending and thinning operations, m3/ha*yr",
         thinningHarvest},
        {"salvageHarvest", DoubleColumn, "total harvested timber due to salvage operations, m3/ha*yr", salvageHarvest},
    });
}

void UnitOut::exec()
{
    // Without a current engine there are no units, and the table gets no rows for the year.
    if (const ForestManagementEngine* engine = ForestManagementEngine::current())
        for (const auto& unit : engine->units())
            write(*unit);
}

} // namespace UMO
