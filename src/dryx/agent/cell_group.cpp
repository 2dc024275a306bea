/*
 * Finds the living trees of a cell through linked lists of tree indices: m_firstTree holds the
 * head for each cell, m_nextTree the follower of each tree. livingTrees() has sort() rebuild them
 * when the unit's tree list has changed.
 */
#include "dryx/agent/cell_group.h"

#include "core/grid/grid_geometry.h"
#include "model/unit/resource_unit.h"

namespace DRYX {

namespace {

GridGeometry cellsOf(const ResourceUnit& unit, double cellSize)
{
    const int cellsPerSide = int(unitSize / cellSize);
    return {unit.boundingBox(), float(cellSize), cellsPerSide, cellsPerSide};
}

} // namespace

std::vector<Tree*> TreesByCell::livingTrees(ResourceUnit& unit, const QRectF& cell)
{
    // The cell size is not compared, so one object must be asked for cells of one size only.
    if (m_firstTree.empty() || m_listVersion != unit.treeListVersion() || m_nextTree.size() != unit.trees().size())
        sort(unit, cell.width());

    const GridGeometry cells = cellsOf(unit, cell.width());
    std::vector<Tree*> trees;
    for (int i = m_firstTree[cells.linearIndex(cells.indexAt(cell.center()))]; i != none; i = m_nextTree[i])
        if (Tree& tree = unit.trees()[i]; !tree.isDead())
            trees.push_back(&tree);
    return trees;
}

void TreesByCell::sort(const ResourceUnit& unit, double cellSize)
{
    const GridGeometry cells = cellsOf(unit, cellSize);
    m_listVersion = unit.treeListVersion();
    m_firstTree.assign(cells.count(), none);
    m_nextTree.assign(unit.trees().size(), none);
    // Going backwards leaves each list ascending: of trees 2 and 5, 5 becomes the head first, then
    // 2 with 5 as its follower.
    for (int i = int(unit.trees().size()) - 1; i >= 0; --i) {
        const QPointF position = unit.trees()[i].position();
        if (cells.coordValid(position))
            m_nextTree[i] = std::exchange(m_firstTree[cells.linearIndex(cells.indexAt(position))], i);
    }
}

} // namespace DRYX
