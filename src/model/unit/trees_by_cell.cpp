/*
 * Groups the trees of a unit by grid cell and answers queries by walking one cell's chain of list
 * positions. The groups are kept per unit and rebuilt when the version or length of its tree list
 * differs.
 */
#include "model/unit/trees_by_cell.h"

#include "model/unit/resource_unit.h"

#include <utility>

namespace {

constexpr int endOfChain = -1;

} // namespace

std::vector<TreeHandle> TreesByCell::livingTrees(const ResourceUnit& unit, const QPointF& point)
{
    const Groups& groups = groupsOf(unit);
    // The point must lie on the unit, as it is not checked here.
    const int cell = groups.cells.linearIndex(groups.cells.indexAt(point));
    std::vector<TreeHandle> living;
    for (int index = groups.firstTree[cell]; index != endOfChain; index = groups.nextTree[index])
        if (const Tree& tree = unit.trees()[index]; !tree.isDead())
            living.emplace_back(tree);
    return living;
}

const TreesByCell::Groups& TreesByCell::groupsOf(const ResourceUnit& unit)
{
    Groups& groups = m_groups[unit.index()];
    const std::vector<Tree>& trees = unit.trees();
    if (!groups.firstTree.empty() && groups.listVersion == unit.treeListVersion() &&
        groups.nextTree.size() == trees.size())
        return groups;

    const int cellsPerSide = int(unitSize / m_cellSize);
    const GridGeometry cells(unit.boundingBox(), float(m_cellSize), cellsPerSide, cellsPerSide);
    groups = {unit.treeListVersion(), cells, std::vector(cells.count(), endOfChain),
              std::vector(trees.size(), endOfChain)};
    // Each tree is put at the head of its chain, so running backwards leaves the chains in list
    // order: tree 5, then tree 2, reads as 2, 5. Trees outside the unit's box join no chain.
    for (int index = int(trees.size()) - 1; index >= 0; --index)
        if (const QPointF position = trees[index].position(); cells.coordValid(position))
            groups.nextTree[index] = std::exchange(groups.firstTree[cells.linearIndex(cells.indexAt(position))], index);
    return groups;
}
