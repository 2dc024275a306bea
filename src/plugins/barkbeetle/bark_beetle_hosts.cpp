// The bark beetle's host trees: where they stand, where they lie dead, and their death by the beetle.

#include "plugins/barkbeetle/bark_beetle_module.h"

#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "core/parallel_runner.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/tree/tree_handle.h"
#include "model/unit/resource_unit.h"
#include "plugins/module_trees.h"

#include <utility>

namespace {

/// Norway spruce; null if the unit's species set has none.
const Species* hostSpeciesOf(const ResourceUnit& unit)
{
    return unit.speciesSet()->species(QStringLiteral("piab"));
}

const std::vector<ResourceUnit*>& units()
{
    return GlobalSettings::instance().model()->units();
}

} // namespace

BarkBeetleCell& BarkBeetleModule::pixelOf(const Tree& tree)
{
    // The tree's position is an index on a finer grid. Its height cell can serve as an index here
    // because setup() gives m_grid the layout of the height grid.
    return m_grid.valueAtIndex(heightCellOf(tree.positionIndex));
}

bool BarkBeetleModule::isHostTree(const Tree& tree, const Species* hostSpecies) const
{
    // The diameter must exceed the minimum; a tree of exactly minDbh is no host.
    return tree.species == hostSpecies && !tree.isDead() && tree.dbh > m_parameters.minDbh;
}

void BarkBeetleModule::treeDeath(const Tree& tree)
{
    // Only trap trees and windthrow leave breeding material. Trees that the beetle has killed or
    // that were harvested do not count, even if the wind flag is set as well.
    const bool isTrapTree = tree.hasFlag(TreeDeadKillAndDrop);
    if (!(isTrapTree || tree.hasFlag(TreeDeadWind)) || tree.hasFlag(TreeDeadBarkBeetle) || tree.hasFlag(TreeHarvested))
        return;
    // The latest death decides the mark: a trap tree felled on a windthrown pixel turns it from 10
    // to 8.
    if (tree.dbh >= m_parameters.minDbh && tree.species == hostSpeciesOf(*tree.resourceUnit))
        pixelOf(tree).deadwood = isTrapTree ? Deadwood::TrapTrees : Deadwood::Windthrow;
}

void BarkBeetleModule::prepareHostPixels()
{
    // The units are scanned in parallel, so a scan may write only to its own unit's cell and
    // pixels.
    ParallelRunner::forEach(units().size(), [this](std::size_t i) { scanResourceUnitTrees(*units()[i]); });
}

void BarkBeetleModule::scanResourceUnitTrees(const ResourceUnit& unit)
{
    // Only the first call after yearBegin() or clear() does the work. Until then the pixels keep
    // the hosts they had at that scan, even if trees die in between.
    if (std::exchange(cellOf(unit).scanned, true))
        return;
    // Without this reset, a pixel that has lost its hosts would keep last year's diameter and
    // still pass for a host. The stress may stay, as it describes a tree only where dbh is above
    // 0.
    for (GridRunner pixels(m_grid, unit.boundingBox()); pixels.next();)
        pixels.current()->dbh = 0.f;

    const Species* hostSpecies = hostSpeciesOf(unit);
    enterLivingTrees(unit, [this, hostSpecies](const Tree& tree) {
        if (!isHostTree(tree, hostSpecies))
            return;
        // Diameter and stress come from the same tree: of 20, 35 and 30 cm the second one sets
        // both.
        if (BarkBeetleCell& pixel = pixelOf(tree); tree.dbh > pixel.dbh) {
            pixel.dbh = tree.dbh;
            pixel.treeStress = tree.stressIndex;
        }
    });
}

void BarkBeetleModule::barkbeetleKill()
{
    for (ResourceUnit* unit : units()) {
        if (!cellOf(*unit).hasKilledPixels)
            continue;
        const Species* hostSpecies = hostSpeciesOf(*unit);
        std::vector<TreeHandle> victims; // a salvage script may move the trees while they are being removed
        for (const Tree& tree : unit->trees())
            if (isHostTree(tree, hostSpecies) && pixelOf(tree).killed)
                victims.emplace_back(tree);
        // A removal may run a script that affects later victims, so each handle is resolved just
        // before use and the tree checked again.
        for (const TreeHandle& victim : victims)
            if (Tree* tree = victim.get(); tree && !tree->isDead())
                killTree(*tree);
    }
}

void BarkBeetleModule::killTree(Tree& tree)
{
    // A simulated run counts its victims too, and adds to the pixel's volume, but leaves the trees
    // alive.
    ++m_statistics.killedTrees;
    m_statistics.killedBasalArea += tree.basalArea();
    m_statistics.killedVolume += tree.volume();
    BarkBeetleCell& pixel = pixelOf(tree);
    pixel.sumVolume = float(pixel.sumVolume + tree.volume());
    if (m_simulate)
        return;
    // Set before the removal, so that whatever is told of the death can see its cause; treeDeath()
    // relies on this flag to pass over such trees.
    tree.setFlag(TreeDeadBarkBeetle);
    // Stem and branches go entirely to the standing deadwood and the foliage to the soil.
    tree.removeDisturbance(/*stemToSoil=*/0.0, /*stemToSnag=*/1.0, /*branchToSoil=*/0.0, /*branchToSnag=*/1.0,
                           /*foliageToSoil=*/1.0);
}
