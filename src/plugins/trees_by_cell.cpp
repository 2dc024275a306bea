/*
 * Finds the living trees on one cell of a resource unit, using lists of tree indices that are
 * built when a unit is first asked for and rebuilt once its tree list has changed.
 */
#include "plugins/trees_by_cell.h"

#include "model/unit/resource_unit.h"

std::vector<TreeHandle> TreesByCell::livingTrees(const ResourceUnit& unit, const QPointF& point)
{
    std::vector<TreeHandle> living;
    // The cached groups hold dead trees too, so these are left out at each query.
    for (const int index : groupsOf(unit).cells.valueAt(point))
        if (const Tree& tree = unit.trees()[index]; !tree.isDead())
            living.emplace_back(tree);
    return living;
}

const TreesByCell::Groups& TreesByCell::groupsOf(const ResourceUnit& unit)
{
    Groups& groups = m_groups[unit.index()];
    const std::vector<Tree>& trees = unit.trees();
    if (!groups.cells.isEmpty() && groups.listVersion == unit.treeListVersion() && groups.treeCount == trees.size())
        return groups;

    groups = {unit.treeListVersion(), trees.size(), {unit.boundingBox(), m_cellSize}};
    // A tree outside the unit's bounding box gets no cell here and is skipped.
    for (int index = 0; index < int(trees.size()); ++index)
        if (std::vector<int>* cell = groups.cells.cellAt(trees[index].position()))
            cell->push_back(index);
    return groups;
}
