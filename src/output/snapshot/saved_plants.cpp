#include "output/snapshot/saved_plants.h"

#include "core/exception.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"

#include <algorithm>
#include <utility>

namespace {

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

    m_byUnit.resize(std::max<std::size_t>(m_byUnit.size(), unit.index() + 1));
    m_byUnit[unit.index()].unit = &unit;
    m_byUnit[unit.index()].trees.push_back({tree, species, stamp});
    m_largestId = std::max(m_largestId, tree.id);
    ++m_count;
}

std::vector<ResourceUnit*> PendingTrees::plant()
{
    std::vector<ResourceUnit*> units;
    for (auto& [unit, trees] : m_byUnit) {
        if (!unit)
            continue;
        unit->trees().reserve(unit->trees().size() + trees.size());
        // Freed unit by unit, so that a large landscape is never held twice.
        for (const CheckedTree& tree : std::exchange(trees, {}))
            tree.restore(unit->newTree(tree.saved.id));
        units.push_back(unit);
    }
    Tree::reserveIdsUpTo(m_largestId);
    return units;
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
    tree.branchMass = static_cast<float>(species->biomassBranch(tree.dbh));
}

void checkSaplingSpecies(const ResourceUnit& unit, int speciesIndex)
{
    if (!unit.speciesSet()->species(speciesIndex))
        throw IException("Snapshot::loadSaplings: Invalid species");
}

bool restoreCohort(SaplingCell& cell, const SaplingCohort& saved)
{
    SaplingCohort* slot = cell.addSapling(saved.height, saved.age, saved.species_index);
    if (slot)
        *slot = saved;
    return slot != nullptr;
}
