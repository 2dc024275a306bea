#pragma once

namespace DRYX {

/// What an agent has done to the forest in one year.
struct DryxDamage
{
    int treesKilled = 0;
    double volumeKilled = 0.0; ///< m³
    double totalImpact = 0.0;  ///< kg of foliage and roots
    int saplingKilled = 0;     ///< cohorts
    int saplingImpact = 0;     ///< browsed cohorts

    void add(const DryxDamage& other)
    {
        treesKilled += other.treesKilled;
        volumeKilled += other.volumeKilled;
        totalImpact += other.totalImpact;
        saplingKilled += other.saplingKilled;
        saplingImpact += other.saplingImpact;
    }
};

/// One year of one cell.
struct DryxCellStats : DryxDamage
{
    int hostTrees = 0;
    int hostSaplings = 0; ///< cohorts
};

/// One year of an agent, or of a part of its cells.
struct DryxAgentStats : DryxDamage
{
    int NDispersing = 0;  ///< cells that were a source
    int NColonizable = 0; ///< cells that passed the dispersal filter
    int NColonized = 0;   ///< cells that are active at the end of the year
    int NNewlyColonized = 0;
    double agentBiomass = 0.0;

    using DryxDamage::add;
    void add(const DryxAgentStats& other)
    {
        DryxDamage::add(other);
        NDispersing += other.NDispersing;
        NColonizable += other.NColonizable;
        NColonized += other.NColonized;
        NNewlyColonized += other.NNewlyColonized;
        agentBiomass += other.agentBiomass;
    }
};

} // namespace DRYX
