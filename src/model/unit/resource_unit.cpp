// The set-up of a resource unit, and what it holds: trees, species records and sapling cells.

#include "model/unit/resource_unit.h"

#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "model/model.h"
#include "model/model_settings.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/tree/tree_handle.h"
#include "model/tree/tree_list_hold.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/sapling_cell.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "processes/water/water_cycle.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr std::size_t smallTreeList = 100; ///< places that every unit with trees keeps

/// Fills each gap that a dead tree leaves with the last living tree, and returns the number of living trees. The order
/// that results decides which tree gets which random number.
std::size_t moveLivingTreesToFront(std::vector<Tree>& trees)
{
    // Everything from `end` on is given up. With dead, living, dead, the first gap moves `end`
    // from 3 over the dead tree to 1, the living tree is copied to place 0, and 1 is returned.
    std::size_t end = trees.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (!trees[i].isDead())
            continue;
        // The search stops at the gap itself when no living tree is left behind it; the tree is
        // then assigned to itself and `end` equals `i`, which excludes it from the count.
        do
            --end;
        while (end > i && trees[end].isDead());
        trees[i] = trees[end];
    }
    return end;
}

} // namespace

ResourceUnit::ResourceUnit(int index)
    : m_index(index), m_waterCycle(std::make_unique<WaterCycle>()), m_treeListVersion(TreeHandle::newListVersion())
{}

ResourceUnit::~ResourceUnit()
{
    TreeHandle::newListVersion(); // tells the lists of scripts that trees are gone
}

void ResourceUnit::setBoundingBox(const QRectF& box)
{
    // The model's light grid must exist by now. The top left of the box has its smallest
    // coordinates, hence the south-west corner.
    m_boundingBox = box;
    m_cornerPointOffset = GlobalSettings::instance().model()->lightGrid().indexAt(box.topLeft());
}

void ResourceUnit::setSpeciesSet(SpeciesSet* speciesSet)
{
    m_speciesSet = speciesSet;
    m_unitSpecies.clear();
    // The records are later found by Species::index(), so the active species must come in the
    // order of their indices.
    for (Species* species : speciesSet->activeSpecies())
        m_unitSpecies.emplace_back(std::make_unique<UnitSpecies>())->setup(species, this);
}

void ResourceUnit::setup()
{
    const ModelSettings& settings = ModelSettings::current();
    // The carbon pools come first, because the nitrogen at the end of this method may be taken
    // from the soil. Without the carbon cycle m_soil stays null and the setting applies.
    if (settings.carbonCycleEnabled)
        setupCarbonPools();
    m_waterCycle->setup(this);

    if (settings.regenerationEnabled) {
        m_saplingCells = std::make_unique<SaplingCell[]>(saplingCellsPerUnit);
        for (int i = 0; i < saplingCellsPerUnit; ++i)
            m_saplingCells[i].ru = this;
    }

    m_availableNitrogen = GlobalSettings::instance().settings().valueDouble("model.site.availableNitrogen", 40.0);
    // One soil year with a neutral climate factor gives the starting value, which replaces the one
    // from the settings.
    if (m_soil && settings.useDynamicAvailableNitrogen) {
        m_soil->setClimateFactor(1.0);
        m_soil->calculateYear();
        m_availableNitrogen = m_soil->availableNitrogen();
    }
}

void ResourceUnit::setupCarbonPools()
{
    m_soil = std::make_unique<Soil>(this);
    m_snag = std::make_unique<Snag>();
    m_snag->setup(this);

    constexpr double missing = -1.0; // which the soil refuses
    const ProjectXml& xml = GlobalSettings::instance().settings();
    // The settings are read anew for each unit, so this must run while they hold the values of
    // this site.
    const auto site = [&xml](const char* name, double defaultValue) {
        return xml.valueDouble(QString("model.site.") + name, defaultValue);
    };
    const CNPool youngLabile{site("youngLabileC", missing), site("youngLabileN", missing),
                             site("youngLabileDecompRate", missing)};
    const CNPool youngRefractory{site("youngRefractoryC", missing), site("youngRefractoryN", missing),
                                 site("youngRefractoryDecompRate", missing)};
    const CNPair organicMatter{site("somC", missing), site("somN", missing)};
    m_soil->setInitialState(youngLabile, youngRefractory, organicMatter, site("youngLabileAbovegroundFraction", 0.0),
                            site("youngRefractoryAbovegroundFraction", 0.0));
}

UnitSpecies& ResourceUnit::resourceUnitSpecies(const Species* species)
{
    return *m_unitSpecies[species->index()];
}

const UnitSpecies& ResourceUnit::constResourceUnitSpecies(const Species* species) const
{
    return *m_unitSpecies[species->index()];
}

Tree& ResourceUnit::newTree(std::optional<int> givenId)
{
    // Room grows by a quarter, but by at least 100 places: an empty list gets 100, one of 400
    // grows to 500 and one of 1000 to 1250. Growing moves the trees, so references to them,
    // including those returned earlier, do not outlast it.
    if (m_trees.size() == m_trees.capacity()) // doubling would leave up to half of the trees' memory unused
        reserveTrees(std::max(smallTreeList, m_trees.size() / 4));
    Tree& tree = givenId ? m_trees.emplace_back(*givenId) : m_trees.emplace_back();
    tree.resourceUnit = this;
    // An id of 0 marks a tree still without one. The first such tree defers a single task for
    // itself and all that follow; the flag keeps later ones from deferring more.
    if (!givenId && tree.id == 0 && !m_treesAwaitIds) {
        // The trees that a parallel task adds get their ids after the phase, in the order of their creation.
        m_treesAwaitIds = true;
        // The task captures a position and not a reference, since the list may be moved as it
        // grows before the task runs.
        ParallelRunner::defer([this, first = m_trees.size() - 1] {
            for (std::size_t i = first; i < m_trees.size(); ++i)
                if (m_trees[i].id == 0)
                    m_trees[i].id = Tree::takeId();
            m_treesAwaitIds = false;
        });
    }
    return tree;
}

int ResourceUnit::newTreeIndex()
{
    newTree();
    return int(m_trees.size()) - 1;
}

void ResourceUnit::truncateTreeList(std::size_t count)
{
    if (count >= m_trees.size())
        return;
    // The new version tells holders of handles that positions have changed. A call that drops
    // nothing returns earlier and keeps the version.
    m_trees.erase(m_trees.begin() + count, m_trees.end());
    m_treeListVersion = TreeHandle::newListVersion();
}

void ResourceUnit::cleanTreeList()
{
    // While a hold exists the mark is left set, so that a later call still finds the dead trees.
    if (!m_hasDeadTrees || TreeListHold::exists())
        return;
    m_hasDeadTrees = false;
    const std::size_t living = moveLivingTreesToFront(m_trees);
    if (living == m_trees.size())
        return;
    // This also renews the list version, which covers the living trees that were moved into gaps.
    truncateTreeList(living);

    // Memory is given back only when less than a fifth is in use: with 1000 places, 199 living
    // trees lead to shrinking and 200 do not. A list of 100 places or fewer is left alone.
    constexpr double leastUse = 0.2;
    if (m_trees.capacity() > smallTreeList && living < leastUse * m_trees.capacity()) {
        if (GlobalSettings::logLevelDebug())
            qDebug() << "reduce tree storage of RU" << m_index << " from " << m_trees.capacity() << "to" << living;
        m_trees.shrink_to_fit();
    }
}

SaplingCell& ResourceUnit::saplingCell(const QPoint& lightCell) const
{
    // Needs the sapling cells, which exist only with regeneration. The cells lie row by row, so a
    // light cell 3 east and 2 north of the corner has index 2 * 50 + 3 = 103.
    const QPoint inUnit = lightCell - m_cornerPointOffset;
    return m_saplingCells[inUnit.x() % lightCellsPerUnit + inUnit.y() % lightCellsPerUnit * lightCellsPerUnit];
}
