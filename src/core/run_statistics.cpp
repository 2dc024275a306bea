/*
 * Clears the counters and times of a year and writes them as one row of the debug output, if that
 * is enabled.
 */
#include "core/run_statistics.h"

#include "core/global_settings.h"

void RunStatistics::reset()
{
    treeCount = saplingCount = newSaplings = 0;
    management = applyPattern = readPattern = treeGrowth = seedDistribution = 0.0;
    saplingGrowth = establishment = carbonCycle = writeOutputTime = totalYear = 0.0;
}

void RunStatistics::writeOutput() const
{
    GlobalSettings& hub = GlobalSettings::instance();
    if (!hub.isDebugEnabled(DebugPerformance))
        return;
    // The row has its own order: establishment comes before saplingGrowth, the reverse of their
    // declaration.
    hub.debugList(0, DebugPerformance) << treeCount.load() << saplingCount.load() << newSaplings.load() << management
                                       << applyPattern << readPattern << treeGrowth << seedDistribution << establishment
                                       << saplingGrowth << carbonCycle << writeOutputTime << totalYear;
}
