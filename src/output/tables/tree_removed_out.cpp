/*
 * Writes a row about a single tree at the moment its removal is reported, which is why exec has
 * nothing to do. Setup reads the filter and enters the object in a static pointer; callers get it
 * from active() and pass the tree and the reason to execRemovedTree. There the filter decides, and
 * the columns declared in the constructor turn the arguments into a row.
 */
#include "output/tables/tree_removed_out.h"

#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "output/tables/tree_columns.h"

TreeRemovedOut::TreeRemovedOut()
{
    setName("Tree Removed Output", "treeremoved");
    setDescription("Output of removed indivdual trees. Use the ''filter'' property to reduce amount of data (filter by "
                   "resource-unit, year, species, ...).\n"
                   "The output is triggered immediately when a tree is removed due to mortality or management.\n"
                   " \n"
                   " the column 'treeFlags' is a binary combination of the following values: \n\n"
                   "||__Flag__|__description__\n"
                   "TreeDead|1\n"
                   "TreeDebugging|2\n"
                   "TreeDeadBarkBeetle|16\n"
                   "TreeDeadWind|32\n"
                   " TreeDeadFire|64\n"
                   " TreeDeadKillAndDrop|128\n"
                   " TreeHarvested|256\n"
                   "MarkForCut|512\n"
                   "MarkForHarvest|1024\n"
                   "MarkCropTree|2048\n"
                   "MarkCropCompetitor|4096\n"
                   "TreeAffectedDryx|8192||");
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        speciesColumn(),
        treeIdColumn(),
        {"reason", IntColumn,
         "reason of removal: 0: mortality, 1: management, 2: disturbance, 3: salvaged (disturbance, then harvested), "
         "5: cut "
         "down by management and left on site",
         [](TreeRemovalType reason) { return reason; }},
    });
    // The four types repeat those of the base class in the same order, since these columns draw on
    // the same arguments of write().
    addColumns(treeStateColumns<ResourceUnit, Species, Tree, TreeRemovalType>({
        "tree age (yrs)",
        "kg Biomass in the stem",
        "NPP currently available in the reserve pool (kg Biomass)",
    }));
}

TreeRemovedOut::~TreeRemovedOut()
{
    // Another object may have been set up since and have taken the pointer; clearing it then would
    // silence that one.
    if (s_registered == this)
        s_registered = nullptr;
}

void TreeRemovedOut::setup()
{
    m_filter.read(".filter");
    // The object set up last receives the trees.
    s_registered = this;
}

void TreeRemovedOut::execRemovedTree(const Tree& tree, TreeRemovalType reason)
{
    // The filter is given the tree alone, so rows cannot be picked by the reason passed here.
    if (m_filter.accepts(tree))
        write(*tree.resourceUnit, *tree.species, tree, reason);
}
