// The ways in which a management script removes trees.

#include "scripting/management.h"

#include "core/numeric.h"
#include "core/random/random_generator.h"
#include "core/random/urn.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/species/species.h"
#include "model/tree/tree.h"
#include "processes/regeneration/seed_dispersal.h"

#include <QDebug>

#include <algorithm>
#include <map>

namespace {

/// The TreeFlags that tell a cause of death; none for an unknown one.
std::uint32_t flagsOfAgent(const QString& agent)
{
    // Keys are matched exactly, so "wind" finds its flag while "Wind" or an empty text gives 0,
    // which the caller treats as a removal without a stated cause.
    static const std::map<QString, TreeFlags> flags{{"fire", TreeDeadFire},
                                                    {"barkbeetle", TreeDeadBarkBeetle},
                                                    {"wind", TreeDeadWind},
                                                    {"cutdown", TreeDeadKillAndDrop}};
    const auto found = flags.find(agent);
    return found == flags.end() ? 0u : found->second;
}

// Called for a tree that has just been removed by fire. Does nothing when the species has no seed
// dispersal or when the tree is not serotinous at its age.
void openSerotinousCones(const Tree& tree)
{
    SeedDispersal* dispersal = tree.species->seedDispersal();
    if (dispersal && tree.species->isTreeSerotinous(tree.age))
        dispersal->seedProductionSerotiny(&tree);
}

// The result doubles as the count of removed trees: an entry whose tree is gone or already dead
// yields false and is left untouched, so no tree is removed twice.
bool removeIfLiving(const TreeEntry& entry, const Management::Removal& remove)
{
    Tree* tree = entry.tree.get();
    if (!tree || tree->isDead())
        return false;
    remove(*tree);
    return true;
}

// Takes the half-open range from `start` up to, but without, `end`. The result can be smaller than
// the range, since dead entries add 0.
int removeRange(const std::vector<TreeEntry>& entries, int start, int end, const Management::Removal& remove)
{
    int removed = 0;
    for (int index = start; index < end; ++index)
        removed += removeIfLiving(entries[index], remove);
    return removed;
}

// Draws with replacement, so a tree felled a moment ago can be drawn again and then counts as a
// miss. The range must hold at least one entry when `number` is positive. A `number` of 0 or less
// skips the loop and is returned as it came.
int removeAtRandom(const std::vector<TreeEntry>& entries, int start, int end, int number,
                   const Management::Removal& remove)
{
    // Bounds the search when few or no living trees are left in the range: the 1001st miss in a
    // row ends it, and the trees removed so far are the result. Each hit starts the count of
    // misses again.
    constexpr int maxMissesInARow = 1000;
    int removed = 0;
    for (int misses = 0; removed < number;) {
        if (removeIfLiving(entries[start + irandom(end - start)], remove)) {
            ++removed;
            misses = 0;
        } else if (++misses > maxMissesInARow) {
            qDebug() << "Management::kill: canceling search." << number - removed << "trees left.";
            return removed;
        }
    }
    return number;
}

/// How a disturbance splits the stem's or the branches' biomass between the soil and the snags; what is left of it
/// leaves the site.
std::pair<double, double> checkedSplit(const ScriptCall& call, const char* part, const QJSValue& soil,
                                       const QJSValue& snags)
{
    const double toSoil = call.share(soil, QString("the share of the %1 to the soil").arg(part));
    const double toSnags = call.share(snags, QString("the share of the %1 to the snags").arg(part));
    // Shares of 0.5 and 0.3 pass and let 0.2 of the part leave the site; 0.7 and 0.6 add up to 1.3
    // and are refused.
    if (toSoil + toSnags > 1.0)
        call.fail(
            QString(
                "the shares of the %1 to the soil and to the snags add up to %2; give shares whose sum is 1 or less")
                .arg(part, ScriptCall::describe(toSoil + toSnags)));
    return {toSoil, toSnags};
}

} // namespace

// With all three shares at 0, no foliage, branches or stem are taken from the site.
Management::Removal Management::killing()
{
    return [](Tree& tree) { tree.remove(0.0, 0.0, 0.0); };
}

// The function holds `this` and reads the shares when a tree is removed, not when it is made, so
// it must not outlive this object.
Management::Removal Management::harvesting() const
{
    return [this](Tree& tree) { tree.remove(m_removeFoliage, m_removeBranch, m_removeStem); };
}

int Management::removeAll(const Removal& remove)
{
    return guarded([&] {
        int removed = 0;
        m_trees.takeOut([&](Tree& tree) {
            // Dead trees are skipped here but still leave the list through the `true` below, so
            // the list ends up empty while the result counts just the living ones.
            if (!tree.isDead()) {
                remove(tree);
                ++removed;
            }
            return true;
        });
        return removed;
    });
}

int Management::removeTrees(const char* call, const QString& filter, const QJSValue& fraction, const Removal& remove)
{
    return guarded([&] {
        // The share and the formula are both checked before the list is touched, so a wrong
        // argument or an unparsable filter removes nothing.
        const ScriptCall checked(call);
        const double probability = checked.share(fraction, "the probability of removal");
        ListFormula selection = formula(checked, filter);
        int removed = 0;
        m_trees.takeOut([&](Tree& tree) {
            // Drops a dead tree from the list without evaluating the filter for it or counting it.
            if (tree.isDead())
                return true;
            // A tree that is not selected stays in the list for later calls.
            if (!isDrawnForRemoval(tree, selection, probability))
                return false;
            remove(tree);
            ++removed;
            return true;
        });
        if (selection.error())
            checked.failFormula(filter, *selection.error());
        return removed;
    });
}

void Management::cutAndDrop()
{
    removeAll([](Tree& tree) {
        // The flag is set before the tree dies, so that it is already there while die() runs.
        tree.setFlag(TreeDeadKillAndDrop);
        tree.die();
    });
}

int Management::disturbanceKill(const QJSValue& stem_to_soil_fraction, const QJSValue& stem_to_snag_fraction,
                                const QJSValue& branch_to_soil_fraction, const QJSValue& branch_to_snag_fraction,
                                const QString& agent)
{
    return guarded([&] {
        const ScriptCall call("management.disturbanceKill");
        // Both splits are checked before the first tree is touched, so a bad share for the
        // branches does not leave the stems half treated.
        const auto [stemToSoil, stemToSnags] = checkedSplit(call, "stem", stem_to_soil_fraction, stem_to_snag_fraction);
        const auto [branchesToSoil, branchesToSnags] =
            checkedSplit(call, "branches", branch_to_soil_fraction, branch_to_snag_fraction);
        const std::uint32_t cause = flagsOfAgent(agent);
        return removeAll([&](Tree& tree) {
            // The removal may end the tree's life, so the tree is looked up again through the
            // handle afterwards instead of through the reference.
            const TreeHandle handle(tree);
            // Adds the cause to the flags the tree already has; a cause of 0 changes nothing.
            tree.flags |= cause;
            tree.removeDisturbance(stemToSoil, stemToSnags, branchesToSoil, branchesToSnags, /*foliageToSoil=*/1.0);
            if (const Tree* dead = handle.get(); dead && cause == TreeDeadFire)
                openSerotinousCones(*dead);
        });
    });
}

int Management::removePercentileRange(const char* call, const QJSValue& pctfrom, const QJSValue& pctto,
                                      const QJSValue& number, const Removal& remove)
{
    return guarded([&] {
        const ScriptCall checked(call);
        // A percentile below 0 or above 100 counts as 0 or 100, and one that is not whole as its whole part, as they
        // always have; only bounds in the wrong order are refused.
        const double from = checked.number(pctfrom, "the lower percentile");
        // The lower percentile is passed as the least value allowed, which is how bounds in the
        // wrong order are refused.
        const double to = checked.number(pctto, "the upper percentile", from);
        const int wanted = checked.wholeNumberAsRead(number, "the number of trees");
        // Turns a percentile into an index of the list in its present order. With 50 trees, 33.9
        // is cut to 33, and 33 % of 50 is 16.5, which gives index 16.
        const auto rank = [this](double pct) { return int(int(limit(pct, 0.0, 100.0)) / 100.0 * count()); };
        const int start = rank(from);
        const int end = rank(to);
        // Reached with an empty list, with equal percentiles and with bounds so close that they
        // round to one index: of 5 trees, 10 and 15 both give 0. It also keeps an empty range away
        // from the random draw.
        if (start >= end)
            return 0;
        if (wanted < 0) // said and given back, as scripts that check the result expect
            qWarning().noquote() << QString("%1: the number of trees is %2; no tree is removed.").arg(call).arg(wanted);
        qDebug() << "attempting to remove" << wanted << "trees between indices" << start << "and" << end;
        const int removed = m_trees.walk([&](const std::vector<TreeEntry>& entries) {
            // When the whole range is wanted it is walked in order, since random draws would miss
            // more and more often as the living trees run out.
            return wanted >= end - start ? removeRange(entries, start, end, remove)
                                         : removeAtRandom(entries, start, end, wanted, remove);
        });
        qDebug() << removed << "removed.";
        // The entries stay in place during the walk so that the indices hold, and the dead are
        // dropped afterwards. This covers the whole list, so trees outside the range that died
        // earlier go too, without being counted.
        m_trees.takeOut([](Tree& tree) { return tree.isDead(); });
        return removed;
    });
}

int Management::remain(const QJSValue& number)
{
    return guarded([&] {
        const int kept = ScriptCall("management.remain").wholeNumber(number, "the number of trees to keep", 0);
        qDebug() << "remain called (number): " << kept;
        // A list of its own, so the script's loaded list keeps its entries, even those whose trees
        // are killed here.
        TreeCollection standing(TreeCollection::Forgets::TheseTrees);
        standing.loadLandscape({});
        // With 500 trees standing and 450 to keep, 50 are killed. With 500 standing and 600 to
        // keep the surplus is -100: the loop does not run and -100 is returned.
        const int surplus = standing.count() - kept;
        qDebug() << standing.count() << " standing, targetsize" << kept << ", hence " << surplus << "trees to remove";

        const Removal kill = killing();
        // As `kept` is at least 0, the surplus cannot exceed the number of trees, and the loop
        // draws no more often than the urn has entries.
        Urn urn(standing.count());
        for (int i = 0; i < surplus; ++i)
            if (Tree* tree = standing.treeAt(urn.draw()))
                kill(*tree);
        return surplus;
    });
}
