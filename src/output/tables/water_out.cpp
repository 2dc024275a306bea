/*
 * Defines a yearly table of water, climate and permafrost values by pairing each column with a
 * function that reads one number from a resource unit. The overloads of of() build most of these
 * functions from pointers to getters, choosing by the class that the getter belongs to. The
 * constructor hands the finished list to the base class, which evaluates it for the units,
 * averages the results for the landscape and writes the rows. Nothing is read from the model until
 * then.
 */
#include "output/tables/water_out.h"

#include "core/constants.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"

namespace {

using Water::Permafrost;

// Square metres become hectares: 2500 m² of stocked area give 0.25.
double stockedHectares(const ResourceUnit& unit)
{
    return unit.stockedArea() / squareMetresPerHectare;
}

// Only the pointer to the getter is stored. The climate is looked up at each call, so one function
// serves all units, whichever climate they have.
auto of(double (Climate::*value)() const)
{
    return [value](const ResourceUnit& unit) { return (unit.climate()->*value)(); };
}

// The return type is left open because the getters of the water cycle need not share one.
// UnitColumn turns the result into a double in any case, also for the columns declared as
// IntColumn.
template <class Number>
auto of(Number (WaterCycle::*value)() const)
{
    return [value](const ResourceUnit& unit) { return (unit.waterCycle().*value)(); };
}

/// 0 without permafrost.
auto of(double (Permafrost::*value)() const)
{
    // The permafrost is asked for at each call and may be null, so the check belongs in here and
    // not where the column is declared.
    return [value](const ResourceUnit& unit) {
        const Permafrost* permafrost = unit.waterCycle().permafrost();
        // The 0 is an ordinary value to the landscape mean: a unit with 1.2 m and one without
        // permafrost give 0.6 m.
        return permafrost ? (permafrost->*value)() : 0.0;
    };
}

} // namespace

WaterOut::WaterOut()
{
    setName("Water output", "water");
    setDescription(
        "Annual water cycle output on resource unit/landscape unit.\n"
        "The output includes annual averages of precipitation, evapotranspiration, water excess, snow cover, and "
        "radiation input. The difference of precip - (evapotranspiration + excess) is the evaporation from intercepted "
        "precipitation.  The spatial resolution is landscape averages and/or resource unit level (i.e. 100m pixels). "
        "Landscape level averages are indicated by -1 for the 'ru' and 'rid' columns.\n\n"
        "Columns related to permafrost are 0 when permafrost module is disabled. The given values for depth are "
        "independent from the soil depth of Zarvo (e.g., soil depth can be 0.5m, but maxDepthFrozen can be 1.5m).\n\n"
        " You can specify a 'condition' to limit output execution to specific years (variable 'year'). The "
        "'conditionRU' can be used to suppress resource-unit-level details; eg. specifying 'in(year,100,200,300)' "
        "limits output on reosurce unit level to the years 100,200,300 (leaving 'conditionRU' blank enables details "
        "per default).");
    // The order of this list is the order of the columns in the table, after year, ru and rid.
    // Name, description and getter are tied together only by standing in the same entry.
    const std::vector<UnitColumn> balance = {
        {"stocked_area", DoubleColumn, "area (ha/ha) which is stocked (covered by crowns, absorbing radiation)",
         stockedHectares},
        {"stockable_area", DoubleColumn, "area (ha/ha) which is stockable (and within the project area)",
         stockableHectares},
        {"precipitation_mm", DoubleColumn, "Annual precipitation sum (mm)", of(&Climate::annualPrecipitation)},
        {"mean_annual_temp", DoubleColumn, "Mean annual temperature (°C)", of(&Climate::annualMeanTemperature)},
        {"et_mm", DoubleColumn, "Evapotranspiration (mm)", of(&WaterCycle::totalET)},
        {"excess_mm", DoubleColumn, "annual sum of water loss due to lateral outflow/groundwater flow (mm)",
         of(&WaterCycle::totalExcess)},
        {"snowcover_days", IntColumn, "days with snowcover >0mm", of(&WaterCycle::snowDays)},
        {"total_radiation", DoubleColumn,
         "total incoming radiation over the year (MJ/m2), sum of data in climate input)",
         of(&Climate::annualRadiation)},
        {"radiation_snowcover", IntColumn, "sum of radiation input (MJ/m2) for days with snow cover",
         of(&WaterCycle::snowRadiation)},
        {"effective_lai", DoubleColumn,
         "effective LAI (m2/m2) including LAI of adult trees, saplings, and ground cover",
         of(&WaterCycle::LAIEffective)},
        {"mean_swc_mm", DoubleColumn, "mean soil water content of the year (mm)", of(&WaterCycle::meanSoilWater)},
        {"mean_swc_gs_mm", DoubleColumn,
         "mean soil water content in the growing season (fixed: April - September) (mm)",
         of(&WaterCycle::meanGrowingSeasonSoilWater)},
        {"maxDepthFrozen", DoubleColumn,
         "Permafrost: maximum depth of freezing (m). The value is 2m when soil is fully frozen in a year.",
         of(&Permafrost::maxDepthFrozen)},
        {"maxDepthThawed", DoubleColumn,
         "Permafrost: maximum depth of thawing (m). The value is 2m if soil is fully thawed in a year.",
         of(&Permafrost::maxDepthThawed)},
        {"maxSnowCover", DoubleColumn, "Permafrost: maximum snow height (m) in a year.", of(&Permafrost::maxSnowDepth)},
        {"SOLLayer", DoubleColumn, "Permafrost: total depth of soil organic layer (excl. life moss) (m).",
         of(&Permafrost::organicLayerDepth)},
        {"mossLayer", DoubleColumn, "depth of the life moss layer (m).", of(&Permafrost::mossLayerDepth)},
    };
    // With Mean each unit counts the same, however little of it is stockable: 600 mm on one unit
    // and 800 mm on another give 700 mm for the landscape.
    addColumns(Mean, balance);
}
