/*
 * Makes the state of a resource unit readable by variable name. A table pairs each name with a
 * function that takes the unit and returns a double, and the wrapper hands this table and its unit
 * to the base class. Values are fetched from the unit, its statistics, water cycle, climate, soil
 * and snags when a function is called, so they reflect the state at that moment. Nothing here
 * changes the unit.
 */
#include "model/variables/ru_wrapper.h"

#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "processes/water/water_cycle.h"

#include <cmath>

namespace {

/// t/ha in litter, downed wood and soil organic matter.
CNPair soilPools(const ResourceUnit& unit)
{
    // A unit may have no soil; carbon and nitrogen then both read as 0, as the snag carbon does
    // without snags.
    if (!unit.soil())
        return {};
    // The three pools are added as pairs, so carbon and nitrogen are summed side by side and the
    // callers pick the one they need.
    const SoilState& soil = unit.soil()->state();
    return soil.youngLabile + soil.youngRefractory + soil.SOM;
}

/// mm
double waterHoldingCapacity(const ResourceUnit& unit)
{
    // The water the soil can hold between field capacity and the wilting point: 300 mm less 120 mm
    // gives 180 mm.
    return unit.waterCycle().fieldCapacity() - unit.waterCycle().permanentWiltingPoint();
}

const VariableTable<ResourceUnit>& unitVariables()
{
    // Built on the first call and then shared by all wrappers. The functions capture nothing and
    // depend on the unit passed in alone. Some entries do more than forward a value: the counts of
    // cohorts and saplings lose their fraction, so 12.9 reads as 12, and estPsiMin changes its
    // sign. The name totalEffectiveArea returns the effective area per weighted leaf area, not the
    // total.
    static const VariableTable<ResourceUnit> table{
        {"id", [](const ResourceUnit& unit) -> double { return unit.id(); }},
        {"totalEffectiveArea", [](const ResourceUnit& unit) -> double { return unit.effectiveAreaPerWLA(); }},
        {"nitrogenAvailable", [](const ResourceUnit& unit) -> double { return unit.availableNitrogen(); }},
        {"soilDepth", [](const ResourceUnit& unit) -> double { return unit.waterCycle().soilDepth(); }},
        {"stockedArea", [](const ResourceUnit& unit) -> double { return unit.stockedArea(); }},
        {"stockableArea", [](const ResourceUnit& unit) -> double { return unit.stockableArea(); }},
        {"count", [](const ResourceUnit& unit) -> double { return unit.statistics().count; }},
        {"volume", [](const ResourceUnit& unit) -> double { return unit.statistics().volume; }},
        {"avgDbh", [](const ResourceUnit& unit) -> double { return unit.statistics().avgDbh; }},
        {"avgHeight", [](const ResourceUnit& unit) -> double { return unit.statistics().avgHeight; }},
        {"basalArea", [](const ResourceUnit& unit) -> double { return unit.statistics().basalArea; }},
        {"leafAreaIndex", [](const ResourceUnit& unit) -> double { return unit.statistics().leafAreaIndex; }},
        {"aging", [](const ResourceUnit& unit) -> double { return unit.aging(); }},
        {"cohortCount", [](const ResourceUnit& unit) -> double { return std::trunc(unit.statistics().cohortCount); }},
        {"saplingCount", [](const ResourceUnit& unit) -> double { return std::trunc(unit.statistics().saplingCount); }},
        {"saplingAge", [](const ResourceUnit& unit) -> double { return unit.statistics().saplingAge; }},
        {"canopyConductance", [](const ResourceUnit& unit) -> double { return unit.waterCycle().canopyConductance(); }},
        {"soilC", [](const ResourceUnit& unit) -> double { return soilPools(unit).C; }},
        {"soilN", [](const ResourceUnit& unit) -> double { return soilPools(unit).N; }},
        {"snagC",
         [](const ResourceUnit& unit) -> double { return unit.snag() ? unit.snag()->totalSnagCarbon() : 0.0; }},
        {"index", [](const ResourceUnit& unit) -> double { return unit.index(); }},
        {"meanTemp", [](const ResourceUnit& unit) -> double { return unit.climate()->annualMeanTemperature(); }},
        {"annualPrecip", [](const ResourceUnit& unit) -> double { return unit.climate()->annualPrecipitation(); }},
        {"annualRad", [](const ResourceUnit& unit) -> double { return unit.climate()->annualRadiation(); }},
        {"LAISaplings", [](const ResourceUnit& unit) -> double { return unit.statistics().LAISaplings; }},
        {"estPsiMin", [](const ResourceUnit& unit) -> double { return -unit.waterCycle().estPsiMin(0); }},
        {"waterHoldingCapacity", waterHoldingCapacity},
    };
    return table;
}

} // namespace

// The table outlives the wrappers because it is static, so a wrapper is cheap to create for each
// unit.
RUWrapper::RUWrapper(const ResourceUnit* unit) : TableWrapper(unitVariables(), unit) {}
