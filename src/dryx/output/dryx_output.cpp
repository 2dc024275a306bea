/*
 * Defines the yearly summary table of the agents and writes it. The constructor ties each column
 * to a member of the agent or of its statistics, and exec() writes a row for each agent that the
 * host holds at that time.
 */
#include "dryx/output/dryx_output.h"

#include "dryx/agent/dryx_agent.h"
#include "dryx/dryx_host.h"

namespace DRYX {

DryxOutput::DryxOutput()
{
    using Stats = DryxAgentStats;
    setName("Annual summary for each Dryx agent", "dryx");
    setDescription("The output provides annual statistics for each simulated biotic agent. ");
    // A column reads from either DryxAgent or DryxAgentStats, and exec() passes write() one object
    // of each.
    addColumns({
        yearColumn(),
        {"agent", StringColumn, "name of the biotic agent", &DryxAgent::name},
        {"NColonized", IntColumn,
         "Number of cells that were (at the end of the year, without mortality) colonized by the agent",
         &Stats::NColonized},
        {"NDispersing", IntColumn, "Number of cells that were actively spreading the agent in this year",
         &Stats::NDispersing},
        {"NNewlyColonized", IntColumn, "Number of cells that were newly colonized in this year",
         &Stats::NNewlyColonized},
        {"agentBiomass", DoubleColumn, "total biomass of the agent (on all active cells, if applicable)",
         &Stats::agentBiomass},
        {"treesKilled", IntColumn, "number of host trees killed in the current year", &Stats::treesKilled},
        {"volumeKilled", DoubleColumn, "total volume (m3) of trees killed by the agent in the current year",
         &Stats::volumeKilled},
        {"totalImpact", DoubleColumn, "total impact (e.g. for defoliatores foliage mass consumed)",
         &Stats::totalImpact},
        {"saplingImpact", IntColumn, "number of sapling cohorts affected (browsing)", &Stats::saplingImpact},
        {"saplingKilled", IntColumn, "number of sapling cohorts killed", &Stats::saplingKilled},
    });
}

void DryxOutput::exec()
{
    // Nothing is calculated here: a row shows what stats() holds when exec() is called, and
    // without agents no row is written.
    for (const auto& agent : DryxHost::instance().agents())
        write(*agent, agent->stats());
}

} // namespace DRYX
