#pragma once

#include "dryx/agent/dryx_statistics.h"
#include "dryx/script/definition.h"
#include "dryx/script/dryx_dynamic_expression.h"

namespace DRYX {

/// One entry of the list of a DryxImpact: what it harms in a cell, and how much.
class ImpactItem
{
public:
    /// What holds for all entries of the list.
    struct Options
    {
        bool simulate = false; ///< trees stay as they are, but the damage is counted
        bool verbose = false;
    };

    /// `number` is the entry's place in the list, from 1. A fault raises IException.
    ImpactItem(const Definition& definition, int number, Options options);

    int number() const { return m_number; }
    bool needsModelThread() const;
    bool targetsSaplings() const { return m_target == Target::Sapling || m_target == Target::Browsing; }

    DryxDamage apply(DryxCell& cell) const { return targetsSaplings() ? harmSaplings(cell) : harmTrees(cell); }

private:
    enum class Target { Tree, Foliage, Roots, Sapling, Browsing };
    struct Attack;

    static Target targetNamed(const QString& name);
    double fractionOfTrees(DryxCell& cell) const;

    DryxDamage harmTrees(DryxCell& cell) const;
    bool isHost(const Tree* tree, DryxCell& cell) const;
    Attack planAttack(DryxCell& cell) const;
    void logPlan(const Attack& attack, const DryxCell& cell) const;
    void harm(Tree& tree, Attack& attack) const;
    void kill(Tree& tree, Attack& attack) const;
    void eatFoliage(Tree& tree, Attack& attack) const;
    void eatRoots(Tree& tree, Attack& attack) const;

    DryxDamage harmSaplings(DryxCell& cell) const;

    int m_number;
    Options m_options;
    Target m_target = Target::Tree;
    DryxDynamicExpression m_fractionOfTrees;
    DryxDynamicExpression m_fractionPerTree;
    DryxDynamicExpression m_maxTrees;
    DryxDynamicExpression m_maxBiomass; ///< kg
    DryxDynamicExpression m_treeFilter; ///< a formula of trees or of saplings, as the target is
    QString m_order;
    double m_fineRootMultiplier = 1.0;
};

} // namespace DRYX
