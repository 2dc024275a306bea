/*
 * Holds the trees of a snapshot until they can be planted, and puts trees and cohorts back into
 * the model. PendingTrees::add() groups the trees by unit and looks up species and stamp, so that
 * an unknown species is found while the model is still unchanged. plant() then settles which trees
 * need new ids, fills the tree lists and hands out those ids last. reportNewIds() has something to
 * say only after plant(), which does the counting.
 */
#include "output/snapshot/saved_plants.h"

#include "core/exception.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/tree/taken_tree_ids.h"
#include "model/unit/resource_unit.h"

#include <QDebug>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

// The places of the two values that add() needs for the stamp. The assertion stops the build if
// storedTreeValues is reordered without them.
constexpr std::size_t heightValue = 0;
constexpr std::size_t dbhValue = 1;
static_assert(storedTreeValues[heightValue].field == &Tree::height && storedTreeValues[dbhValue].field == &Tree::dbh);

} // namespace

void PendingTrees::add(ResourceUnit& unit, const SavedTree& tree, const QString& speciesId)
{
    Species* species = unit.speciesSet()->species(speciesId);
    if (!species)
        throw IException("Snapshot::loadTrees: Invalid species");
    const Stamp* stamp = species->stamp(tree.values[dbhValue], tree.values[heightValue]);

    // The list is indexed by unit index and grows as needed. A first tree on unit 7 makes eight
    // entries, of which 0 to 6 keep a null unit until they get trees; plant() skips those that
    // never do.
    m_byUnit.resize(std::max<std::size_t>(m_byUnit.size(), unit.index() + 1));
    m_byUnit[unit.index()].unit = &unit;
    m_byUnit[unit.index()].trees.push_back({tree, species, stamp});
    m_largestId = std::max(m_largestId, tree.id);
    ++m_count;
}

std::vector<ResourceUnit*> PendingTrees::plant(const Model& model)
{
    // This has to come before the first tree is planted, as it compares the stored ids with those
    // of the trees already living in the model.
    markTakenIds(model);
    std::vector<ResourceUnit*> units;
    std::vector<Tree*> renumbered;
    renumbered.reserve(m_newIds);
    for (auto& [unit, trees] : m_byUnit) {
        if (!unit)
            continue;
        unit->trees().reserve(unit->trees().size() + trees.size()); // so the trees stay where they are
        // Freed unit by unit, so that a large landscape is never held twice.
        for (const CheckedTree& tree : std::exchange(trees, {})) {
            Tree& planted = unit->newTree(tree.saved.id);
            tree.restore(planted);
            if (tree.getsNewId)
                renumbered.push_back(&planted);
        }
        units.push_back(unit);
    }
    // New ids come after all stored ones, so that none of them can be a stored id that a tree has kept.
    Tree::reserveIdsUpTo(m_largestId);
    // m_largestId also covers the ids that trees have lost. If 900 is the largest, a tree that
    // could not keep 17 gets an id above 900.
    for (Tree* tree : renumbered)
        tree->id = Tree::takeId();
    return units;
}

void PendingTrees::reportNewIds(const QString& source) const
{
    if (m_newIds > 0)
        qWarning().noquote() << QString("%1: %2 of its %3 trees got new ids, since other living trees have theirs.")
                                    .arg(source)
                                    .arg(m_newIds)
                                    .arg(m_count);
}

void PendingTrees::markTakenIds(const Model& model)
{
    std::vector<int> ids;
    ids.reserve(m_count);
    for (const UnitTrees& unit : m_byUnit)
        for (const CheckedTree& tree : unit.trees)
            ids.push_back(tree.saved.id);
    // Sorting brings equal ids together: 5, 7, 7, 7, 9 leaves just 7 in `repeated`.
    std::sort(ids.begin(), ids.end());
    std::unordered_set<int> repeated; // ids that more than one tree of the snapshot has
    for (std::size_t i = 1; i < ids.size(); ++i)
        if (ids[i] == ids[i - 1])
            repeated.insert(ids[i]);

    TakenTreeIds living(model, ids);
    std::unordered_set<int> keptRepeated;
    m_newIds = 0;
    for (UnitTrees& unit : m_byUnit) {
        for (CheckedTree& tree : unit.trees) {
            const int id = tree.saved.id;
            // A living tree's id is refused to every tree of the snapshot. Otherwise the first
            // with a repeated id enters it in keptRepeated and keeps it, and later ones fail to
            // insert. With 7 stored three times, one keeps it and m_newIds rises by 2. The first
            // is the one met first by unit index, not by table row.
            tree.getsNewId = living.isTaken(id) || (repeated.count(id) > 0 && !keptRepeated.insert(id).second);
            m_newIds += tree.getsNewId ? 1 : 0;
        }
    }
}

void PendingTrees::CheckedTree::restore(Tree& tree) const
{
    tree.id = saved.id;
    tree.age = saved.age;
    tree.positionIndex = saved.lightCell;
    for (std::size_t i = 0; i < storedTreeValues.size(); ++i)
        tree.*storedTreeValues[i].field = saved.values[i];
    tree.species = species;
    tree.stamp = stamp;
    // Branch mass is not stored, so it is computed from the dbh, which the loop above must have
    // set.
    tree.branchMass = static_cast<float>(species->biomassBranch(tree.dbh));
}

void checkSaplingSpecies(const ResourceUnit& unit, int speciesIndex)
{
    if (!unit.speciesSet()->species(speciesIndex))
        throw IException("Snapshot::loadSaplings: Invalid species");
}

bool restoreCohort(SaplingCell& cell, const SaplingCohort& saved)
{
    // addSapling() is given only three of the values, so the whole cohort is copied over the slot
    // afterwards to bring back stress years and flags too.
    SaplingCohort* slot = cell.addSapling(saved.height, saved.age, saved.species_index);
    if (slot)
        *slot = saved;
    return slot != nullptr;
}
