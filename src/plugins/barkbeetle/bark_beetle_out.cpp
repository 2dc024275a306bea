/*
 * Builds the table of outbreak totals by pairing each column with a function or member pointer
 * that picks its value out of a BarkBeetleStatistics. The object keeps a reference and no copy of
 * the totals, so a row shows the counters as they stand when exec() writes it. The statistics
 * count in whole pixels and cohorts; the conversion to hectares and thousands happens only here.
 */
#include "plugins/barkbeetle/bark_beetle_out.h"

#include "plugins/module_support.h"

namespace {

// Takes a pointer to member, so that one function serves all the area columns. With pixels of 10
// m, a count of 250 gives 2.5 ha.
auto inHectares(int BarkBeetleStatistics::*pixels)
{
    return [pixels](const BarkBeetleStatistics& statistics) { return statistics.*pixels * hectaresPerHeightCell; };
}

auto inThousands(int BarkBeetleStatistics::*cohorts)
{
    // The factor is a double, so the fraction survives: 1234 cohorts become 1.234, where an
    // integer division by 1000 would leave 1.
    return [cohorts](const BarkBeetleStatistics& statistics) { return statistics.*cohorts * 0.001; };
}

} // namespace

// The statistics belong to the module and must outlive this output.
BarkBeetleOut::BarkBeetleOut(const BarkBeetleStatistics& statistics) : m_statistics(statistics)
{
    using Totals = BarkBeetleStatistics;
    setName("BarkBeetle module output", "barkbeetle");
    setDescription("Barkbeetle related outputs per year. The outputs are created after each year (or spread event) and "
                   "contain information about spread and damage for the total landscape.\n For spatially explicit "
                   "outputs, see also the script functions for extracting gridded data.");
    // The last three columns pass their member pointers directly, because these totals are written
    // without conversion.
    addColumns({
        yearColumn(),
        {"initialInfestedArea_ha", DoubleColumn,
         "Area of infested pixels (ha) at the start of the iteration (i.e. before winter mortality or background "
         "activation happen).",
         inHectares(&Totals::infestedAtStart)},
        {"backgroundMortality_ha", DoubleColumn, "Area of infested pixels (ha) that die due to winter mortality.",
         inHectares(&Totals::winterMortality)},
        {"backgroundActivation_ha", DoubleColumn,
         "Area of (not infested) pixels (ha) that are 'ignited' and consequently a source of bark beetles.",
         inHectares(&Totals::backgroundActivations)},
        {"stormActivation_ha", DoubleColumn,
         "Area of (not infested) pixels (ha) that are 'ignited' by storm and consequently infested.",
         inHectares(&Totals::stormActivations)},
        {"spreadCohorts", DoubleColumn,
         "Number of bark beetle 'packages' (x1000) that are spread from the source pixels (kilo-cohorts).",
         inThousands(&Totals::spreadCohorts)},
        {"landedCohorts", DoubleColumn,
         "Number of bark beetle 'packages' (x1000) that reach potential hosts (cohorts x 1000).",
         inThousands(&Totals::landedCohorts)},
        {"landedArea_ha", DoubleColumn, "Area (ha) of potential host trees where bark beetles landed.",
         inHectares(&Totals::landedPixels)},
        {"infestedArea_ha", DoubleColumn, "Area (ha) of newly infected host pixels.",
         inHectares(&Totals::newlyInfested)},
        {"killedArea_ha", DoubleColumn,
         "Area (ha) with trees killed by bark beetles (sum of 10m cells with dead trees).",
         inHectares(&Totals::killedPixels)},
        {"killedTrees", DoubleColumn, "total number of Norway spruce trees that were killed in this iteration.",
         &Totals::killedTrees},
        {"killedBasalArea", DoubleColumn, "Total Basal Area of killed trees in the current year.",
         &Totals::killedBasalArea},
        {"killedVolume", DoubleColumn, "Total volume of killed trees in the current year.", &Totals::killedVolume},
    });
}
