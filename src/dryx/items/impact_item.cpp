/*
 * Works out and carries out the harm that one list entry does to the trees or saplings of a cell,
 * and returns it as a DryxDamage. For trees, planAttack() first counts the hosts and evaluates the
 * limits into an Attack; harmTrees() then walks the list, and harm() passes each picked tree to
 * kill(), eatFoliage() or eatRoots(), which add to the damage in that Attack until isOver() ends
 * the walk. Saplings need no plan: harmSaplings() gives each host cohort the same chance. Picks
 * draw from drandom(), so a change in the number or order of draws changes which hosts are hit.
 */
#include "dryx/items/impact_item.h"

#include "core/exception.h"
#include "core/random/random_generator.h"
#include "dryx/agent/cell_lists.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"
#include "processes/regeneration/sapling_cell.h"
#include "scripting/script_support.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DRYX {

/// What one entry sets out to do to the trees of one cell, and how far it has come.
struct ImpactItem::Attack
{
    // Counted before any harm is done, and not updated when trees die during the attack.
    int hosts = 0;
    double hostBiomass = 0.0; ///< kg in the targeted pool
    double fractionOfTrees = 1.0;
    double fractionPerTree = 1.0;
    // Set only where the fraction is below 1 and no order is given; with an order, the first hosts
    // of the sorted list are taken instead.
    bool picksAtRandom = false;
    int maxTrees = std::numeric_limits<int>::max();
    double maxBiomass = std::numeric_limits<double>::max(); ///< kg

    int affected = 0;
    bool isSated = false;
    DryxDamage damage;

    /// False where a formula has given not-a-number or a negative amount.
    bool isPossible() const
    {
        // A comparison with not-a-number is false, so such a fraction or biomass fails here. A
        // maxBiomass of 0 fails too.
        return fractionOfTrees >= 0.0 && fractionPerTree >= 0.0 && maxTrees >= 0 && maxBiomass > 0.0;
    }
    // Asked only after a tree has been harmed, so it cannot keep the first tree from being hit.
    bool isOver() const { return affected >= maxTrees || damage.totalImpact >= maxBiomass || isSated; }
};

ImpactItem::ImpactItem(const Definition& definition, int number, Options options) : m_number(number), m_options(options)
{
    const QStringList allowed{"target",     "fractionOfTrees", "fractionPerTree", "maxTrees",
                              "maxBiomass", "order",           "treeFilter",      "fineRootMultiplier"};
    // An unknown key is only logged; the entry is still built.
    for (const QString& key : definition.unknownKeys(allowed))
        qCDebug(dryxSetupLog) << key << "is not a valid property for ImpactItem " << number
                              << "! Allowed are: " << allowed;

    m_target = targetNamed(definition.optional("target").toString());
    m_fractionOfTrees = DryxDynamicExpression::optional(definition.optional("fractionOfTrees"));
    m_fractionPerTree = DryxDynamicExpression::optional(definition.optional("fractionPerTree"));
    m_maxTrees = DryxDynamicExpression::optional(definition.optional("maxTrees"));
    m_maxBiomass = DryxDynamicExpression::optional(definition.optional("maxBiomass"));
    m_order = definition.text("order");
    m_treeFilter = DryxDynamicExpression(definition.text("treeFilter").trimmed());
    // With not-a-number as its second argument std::max returns the first, so text that is no
    // number gives 0, as a negative value does. With 0, only coarse roots are eaten.
    m_fineRootMultiplier = std::max(0.0, definition.optional("fineRootMultiplier", "1").toNumber());
}

ImpactItem::Target ImpactItem::targetNamed(const QString& name)
{
    // The position in this list is cast to Target, so both must keep the same order: "roots" is at
    // 2, which is Target::Roots. A missing key arrives as the text "undefined" and is refused like
    // any other unknown name.
    const int target = QStringList{"tree", "foliage", "roots", "sapling", "browsing"}.indexOf(name);
    if (target < 0)
        throw IException("Invalid target: " + name);
    return Target(target);
}

bool ImpactItem::needsModelThread() const
{
    return m_fractionOfTrees.needsModelThread() || m_fractionPerTree.needsModelThread() ||
           m_maxTrees.needsModelThread() || m_maxBiomass.needsModelThread() || m_treeFilter.needsModelThread();
}

double ImpactItem::fractionOfTrees(DryxCell& cell) const
{
    const double fraction = m_fractionOfTrees.evaluate(cell);
    // Not-a-number passes both comparisons and is returned; harmTrees() and harmSaplings() then do
    // no harm instead of raising an error.
    if (fraction < 0.0 || fraction > 1.0)
        throw IException(QString("DryxImpact: invalid 'fractionOfTrees': %1 in item %2").arg(fraction).arg(m_number));
    return fraction;
}

DryxDamage ImpactItem::harmTrees(DryxCell& cell) const
{
    Attack attack = planAttack(cell);
    if (!attack.isPossible())
        return {};
    // This sorts the cell's own list, so the new order stays after the attack.
    if (!m_order.isEmpty())
        cell.checkTreesLoaded().sort(m_order);
    if (m_options.verbose)
        logPlan(attack, cell);
    // The loop below checks its limits only after harming a tree, so a limit of 0 has to be caught
    // here. It comes after logPlan(), which reports this case.
    if (attack.maxTrees == 0)
        return {};

    // A copy of the list, which the handler of a dying tree may change.
    for (const auto& entry : cell.checkTreesLoaded().trees()) {
        Tree* tree = entry.tree.get();
        // The host test is repeated because the death of an earlier tree may have changed this one
        // since the plan was made. The draw comes last, so only hosts use up a random number.
        if (!isHost(tree, cell) || (attack.picksAtRandom && attack.fractionOfTrees <= drandom()))
            continue;
        harm(*tree, attack);
        ++attack.affected;
        if (attack.isOver())
            break;
    }

    if (m_options.verbose || cell.agent->verbose())
        qCDebug(dryxLog) << QString("Impact %1 (#%2): #affected: %3, rem.biomass: %4, killed: %5, killed.vol: %6")
                                .arg(cell.info())
                                .arg(m_number)
                                .arg(attack.affected)
                                .arg(attack.damage.totalImpact)
                                .arg(attack.damage.treesKilled)
                                .arg(attack.damage.volumeKilled);
    return attack.damage;
}

bool ImpactItem::isHost(const Tree* tree, DryxCell& cell) const
{
    // Any value but 0 passes the filter, negative ones included. Dead trees are turned away before
    // the formula sees them.
    return tree && !tree->isDead() && m_treeFilter.evaluate(*tree, cell) != 0.0;
}

ImpactItem::Attack ImpactItem::planAttack(DryxCell& cell) const
{
    Attack attack;
    for (const auto& entry : cell.checkTreesLoaded().entries()) {
        const Tree* tree = entry.tree.get();
        if (!isHost(tree, cell))
            continue;
        ++attack.hosts;
        // The biomass is summed for the log alone; the limits do not depend on it.
        if (m_target == Target::Foliage)
            attack.hostBiomass += tree->foliageMass;
        else if (m_target == Target::Roots)
            attack.hostBiomass += tree->fineRootMass + tree->coarseRootMass;
    }

    if (m_maxTrees.isValid())
        attack.maxTrees = wholePart(m_maxTrees.evaluate(cell));
    if (m_maxBiomass.isValid())
        attack.maxBiomass = m_maxBiomass.evaluate(cell);
    // A fraction both limits the number of trees, rounded at random, and is each tree's chance of being picked.
    attack.fractionOfTrees = fractionOfTrees(cell);
    if (attack.fractionOfTrees < 1.0) {
        // Adding the draw before cutting off the decimals rounds up as often as the decimals say:
        // 10 hosts at 0.25 make 2.5, so a draw of 0.6 gives int(3.1) = 3 and a draw of 0.3 gives
        // int(2.8) = 2. Where trees are also picked at random, this is a cap that the picks may
        // not reach.
        attack.maxTrees = std::min(attack.maxTrees, int(drandom() + attack.hosts * attack.fractionOfTrees));
        attack.picksAtRandom = m_order.isEmpty();
    }
    // The order of the arguments matters: std::min returns its first argument when the comparison
    // fails, so not-a-number survives for isPossible() to refuse. Swapped, it would turn into 1.
    attack.fractionPerTree = std::min(m_fractionPerTree.evaluate(cell), 1.0);
    return attack;
}

void ImpactItem::logPlan(const Attack& attack, const DryxCell& cell) const
{
    qCDebug(dryxLog) << QString("Impact %1 (#%2): Trees: %3, Biomass: %4, fractionOfTrees: %5. Affect: %6, "
                                "pick random: %7, maxBiomass: %8")
                            .arg(cell.info())
                            .arg(m_number)
                            .arg(attack.hosts)
                            .arg(attack.hostBiomass)
                            .arg(attack.fractionOfTrees)
                            .arg(std::min(attack.hosts, attack.maxTrees))
                            .arg(attack.picksAtRandom ? "true" : "false")
                            .arg(attack.maxBiomass);
    if (attack.maxTrees == 0)
        qCDebug(dryxLog) << "no trees are affected.";
}

void ImpactItem::harm(Tree& tree, Attack& attack) const
{
    // The flag is set before the harm, so a tree that is killed already carries it when it dies.
    if (!m_options.simulate)
        tree.setFlag(TreeAffectedDryx);
    if (m_target == Target::Foliage)
        eatFoliage(tree, attack);
    else if (m_target == Target::Roots)
        eatRoots(tree, attack);
    else
        kill(tree, attack);
}

void ImpactItem::kill(Tree& tree, Attack& attack) const
{
    // Nothing is added to totalImpact, so maxBiomass does not limit kills.
    ++attack.damage.treesKilled;
    attack.damage.volumeKilled += tree.volume();
    if (!m_options.simulate)
        tree.die();
}

void ImpactItem::eatFoliage(Tree& tree, Attack& attack) const
{
    constexpr double overshoot = 0.01; // kg; takes the total safely past the limit
    double& eaten = attack.damage.totalImpact;
    double fraction = attack.fractionPerTree;
    // With a limit of 10 kg, 8 kg eaten and a tree of 5 kg foliage at fraction 1, 13 exceeds 10,
    // so the fraction becomes 2.01 / 5 = 0.402 and the total 10.01, which ends the attack. The
    // division cannot meet a foliage mass of 0: the total is still below the limit on entry, and
    // such a tree adds nothing to it.
    if (eaten + tree.foliageMass * fraction > attack.maxBiomass)
        fraction = std::min((attack.maxBiomass - eaten + overshoot) / tree.foliageMass, 1.0);
    eaten += tree.foliageMass * fraction;
    if (!m_options.simulate)
        tree.removeBiomassOfTree(fraction, 0.0, 0.0);
}

void ImpactItem::eatRoots(Tree& tree, Attack& attack) const
{
    double& eaten = attack.damage.totalImpact;
    double coarseFraction = attack.fractionPerTree;
    // Both lambdas read coarseFraction by reference, so after the cut below they give the reduced
    // amounts.
    const auto fineFraction = [&] { return std::min(1.0, m_fineRootMultiplier * coarseFraction); };
    const auto loss = [&] { return tree.coarseRootMass * coarseFraction + tree.fineRootMass * fineFraction(); };
    if (eaten + loss() > attack.maxBiomass) {
        // With 2 kg left to eat, 3 kg coarse roots, 1 kg fine roots and a multiplier of 2, the
        // coarse fraction is 2 / (1 * 2 + 3) = 0.4 and the fine one 0.8, which removes 1.2 + 0.8 =
        // 2 kg.
        coarseFraction = (attack.maxBiomass - eaten) / (tree.fineRootMass * m_fineRootMultiplier + tree.coarseRootMass);
        // The total may end just below the limit through rounding, or further below where the fine
        // fraction is capped at 1, so isOver() could not tell from the total alone.
        attack.isSated = true;
    }
    eaten += loss();
    if (!m_options.simulate)
        tree.removeRootBiomass(fineFraction(), coarseFraction);
}

DryxDamage ImpactItem::harmSaplings(DryxCell& cell) const
{
    const auto isHost = [&](const auto& entry) {
        return entry.cohort->isOccupied() && m_treeFilter.evaluate(*entry.cohort, *entry.cell->ru, cell) != 0.0;
    };
    const auto& entries = cell.checkSaplingsLoaded().entries();
    const auto hosts = std::count_if(entries.begin(), entries.end(), isHost);
    // The formula is evaluated only where there are hosts, so it neither runs nor raises an error
    // in a cell without any.
    const double fraction = hosts > 0 ? fractionOfTrees(cell) : 0.0;
    if (hosts == 0 || std::isnan(fraction))
        return {};

    DryxDamage damage;
    for (const auto& entry : cell.checkSaplingsLoaded().entries()) {
        // A fraction of 1 takes all hosts without using up a random number.
        if (!isHost(entry) || (fraction < 1.0 && fraction <= drandom()))
            continue;
        if (m_target == Target::Browsing) {
            entry.cohort->setFlag(SaplingBrowsed);
            ++damage.saplingImpact;
        } else {
            entry.cohort->clear();
            entry.cell->checkState();
            ++damage.saplingKilled;
        }
    }

    if (m_options.verbose || cell.agent->verbose())
        qCDebug(dryxLog) << QString("Impact %1 (#%2): #affected: %3 from %4 sapling cohorts")
                                .arg(cell.info())
                                .arg(m_number)
                                .arg(damage.saplingImpact + damage.saplingKilled)
                                .arg(hosts);
    return damage;
}

} // namespace DRYX
