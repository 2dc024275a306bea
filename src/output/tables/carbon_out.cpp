/*
 * Defines a table of carbon and nitrogen pools, from living trees through dead wood and litter to
 * soil organic matter and moss. Living pools are read straight from the unit's statistics, while
 * dead wood and soil pools go through small functions that return carbon and nitrogen together in
 * kg/ha. Adapters then pick one element of such a pair for a column, so that both columns of a
 * pool share the same conversion. The aboveground columns are fractions of pools that are also
 * listed in full. Units without snags or soil are turned away before these functions run.
 */
#include "output/tables/carbon_out.h"

#include "core/constants.h"
#include "model/unit/resource_unit.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"

namespace {

// Every pool is given in kg/ha.

auto living(double StandAggregates::*pool)
{
    // The statistics are already per hectare, so no conversion takes place. The pointer to the
    // member is copied into the function, which the column calls long after this one has returned.
    return [pool](const ResourceUnit& unit) { return unit.statistics().*pool; };
}

using Pool = CNPair (*)(const ResourceUnit&);

CNPair snagStems(const ResourceUnit& unit)
{
    // The snag module holds totals for the whole unit in kg, hence the division by area. A total
    // of 800 kg on 0.5 ha of stockable area becomes 1600 kg/ha.
    return unit.snag()->totalSWD() / stockableHectares(unit);
}

CNPair snagOtherWood(const ResourceUnit& unit)
{
    return unit.snag()->totalOther() / stockableHectares(unit);
}

CNPair snagBranches(const ResourceUnit& unit)
{
    // Scales the converted pool, so the result is a part of snagOtherWood and not an addition to
    // it. With 1600 kg/ha and an aboveground fraction of 0.75, it is 1200 kg/ha.
    return snagOtherWood(unit) * unit.snag()->state().otherAbovegroundFraction;
}

CNPair downedWood(const ResourceUnit& unit)
{
    // Soil pools are kept in t/ha and are thus independent of the unit's area; they need the
    // factor for tonnes but no division by hectares, unlike the snag pools above.
    return unit.soil()->state().youngRefractory * kilogramsPerTonne;
}

CNPair downedWoodAboveground(const ResourceUnit& unit)
{
    // Builds on downedWood so that the unit conversion happens once. The fraction applies to
    // carbon and nitrogen alike.
    return downedWood(unit) * unit.soil()->state().youngRefractoryAbovegroundFraction;
}

CNPair litter(const ResourceUnit& unit)
{
    return unit.soil()->state().youngLabile * kilogramsPerTonne;
}

CNPair litterAboveground(const ResourceUnit& unit)
{
    // Litter has its own aboveground fraction, separate from the one for downed wood; mixing them
    // up would still compile and give plausible numbers.
    return litter(unit) * unit.soil()->state().youngLabileAbovegroundFraction;
}

CNPair organicMatter(const ResourceUnit& unit)
{
    return unit.soil()->state().SOM * kilogramsPerTonne;
}

auto carbonOf(Pool pool)
{
    // Calculates the whole pair and keeps the carbon. The function pointer is captured by value,
    // so the adapter can be stored in a column.
    return [pool](const ResourceUnit& unit) { return pool(unit).C; };
}

auto nitrogenOf(Pool pool)
{
    return [pool](const ResourceUnit& unit) { return pool(unit).N; };
}

double mossCarbon(const ResourceUnit& unit)
{
    const Water::Permafrost* permafrost = unit.waterCycle().permafrost();
    // Moss belongs to the permafrost module, which a unit may lack; the column then shows 0 rather
    // than NULL. Biomass is per square metre: with 0.2 kg/m² and a carbon fraction of 0.5, the
    // result is 0.2 * 0.5 * 10000 = 1000 kg/ha.
    return permafrost ? permafrost->mossBiomass() * carbonFraction * squareMetresPerHectare : 0.0;
}

} // namespace

CarbonOut::CarbonOut()
{
    setName("Carbon and nitrogen pools above and belowground per RU/yr", "carbon");
    setDescription(
        "Carbon and nitrogen pools (C and N) per resource unit / year and/or by landsacpe/year. On resource unit "
        "level, the outputs contain aggregated above ground pools (kg/ha) and below ground pools (kg/ha). \n"
        " For landscape level outputs, all variables are scaled to kg/ha stockable area. The area column contains the "
        "stockable area (per resource unit / landscape) and can be used to scale to values to the actual value on the "
        "ground. \n"
        " You can use the 'condition' to control if the output should be created for the current year(see also dynamic "
        "stand output).\n"
        "The 'conditionRU' can be used to suppress resource-unit-level details; eg. specifying 'in(year,100,200,300)' "
        "limits output on reosurce unit level to the years 100,200,300 (leaving 'conditionRU' blank enables details "
        "per default).");
    // The area is summed over the units; the pools below are registered separately because they
    // need a weighted mean.
    addColumns(Sum, {{"area_ha", DoubleColumn, "total stockable area of the resource unit (ha)", stockableHectares}});
    const std::vector<UnitColumn> pools = {
        {"stem_c", DoubleColumn, "Stem carbon kg/ha", living(&StandAggregates::cStem)},
        {"stem_n", DoubleColumn, "Stem nitrogen kg/ha", living(&StandAggregates::nStem)},
        {"branch_c", DoubleColumn, "branches carbon kg/ha", living(&StandAggregates::cBranch)},
        {"branch_n", DoubleColumn, "branches nitrogen kg/ha", living(&StandAggregates::nBranch)},
        {"foliage_c", DoubleColumn, "Foliage carbon kg/ha", living(&StandAggregates::cFoliage)},
        {"foliage_n", DoubleColumn, "Foliage nitrogen kg/ha", living(&StandAggregates::nFoliage)},
        {"coarseRoot_c", DoubleColumn, "coarse root carbon kg/ha", living(&StandAggregates::cCoarseRoot)},
        {"coarseRoot_n", DoubleColumn, "coarse root nitrogen kg/ha", living(&StandAggregates::nCoarseRoot)},
        {"fineRoot_c", DoubleColumn, "fine root carbon kg/ha", living(&StandAggregates::cFineRoot)},
        {"fineRoot_n", DoubleColumn, "fine root nitrogen kg/ha", living(&StandAggregates::nFineRoot)},
        {"regeneration_c", DoubleColumn, "total carbon in regeneration layer (h<4m) kg/ha",
         living(&StandAggregates::cRegeneration)},
        {"regeneration_n", DoubleColumn, "total nitrogen in regeneration layer (h<4m) kg/ha",
         living(&StandAggregates::nRegeneration)},
        {"snags_c", DoubleColumn, "standing dead wood carbon kg/ha", carbonOf(snagStems)},
        {"snags_n", DoubleColumn, "standing dead wood nitrogen kg/ha", nitrogenOf(snagStems)},
        {"snagsOther_c", DoubleColumn, "branches and coarse roots of standing dead trees, carbon kg/ha",
         carbonOf(snagOtherWood)},
        {"snagsOther_n", DoubleColumn, "branches and coarse roots of standing dead trees, nitrogen kg/ha",
         nitrogenOf(snagOtherWood)},
        {"snagsOther_c_ag", DoubleColumn,
         "branches of standing dead trees (also included in snagsOther_c), carbon kg/ha", carbonOf(snagBranches)},
        {"downedWood_c", DoubleColumn, "downed woody debris (yR, branches, stems, coarse roots), carbon kg/ha",
         carbonOf(downedWood)},
        {"downedWood_n", DoubleColumn, "downed woody debris (yR), nitrogen kg/ga", nitrogenOf(downedWood)},
        {"downedWood_c_ag", DoubleColumn,
         "downed woody debris aboveground (yR, stems, branches, also included in downedWood_c), nitrogen kg/ga",
         carbonOf(downedWoodAboveground)},
        {"litter_c", DoubleColumn, "soil litter (yl, foliage and fine roots) carbon kg/ha", carbonOf(litter)},
        {"litter_n", DoubleColumn, "soil litter (yl), nitrogen kg/ha", nitrogenOf(litter)},
        {"litter_c_ag", DoubleColumn, "soil litter aboveground (yl, foliage, part of litter_c) carbon kg/ha",
         carbonOf(litterAboveground)},
        {"soil_c", DoubleColumn, "soil organic matter (som), carbon kg/ha", carbonOf(organicMatter)},
        {"soil_n", DoubleColumn, "soil organic matter (som), nitrogen kg/ha", nitrogenOf(organicMatter)},
        {"understorey_c", DoubleColumn, "living understorey vegetation (e.g. moss) kg C/ha", mossCarbon},
    };
    // When adding up columns for a total of the ecosystem, leave out those ending in "_ag", as
    // their carbon is already contained in the full pools.
    addColumns(AreaWeightedMean, pools);
}

bool CarbonOut::covers(const ResourceUnit& unit) const
{
    // The snag and soil functions above use these pointers unchecked, so a unit must have both
    // modules to get a row.
    return unit.snag() && unit.soil();
}
