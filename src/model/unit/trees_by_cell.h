#pragma once

#include "core/grid/grid_geometry.h"
#include "model/tree/tree_handle.h"

#include <cstdint>
#include <map>
#include <vector>

class ResourceUnit;

/// Finds the trees on a cell of a disturbance grid without searching the whole resource unit each time: a unit's trees
/// are grouped when it is first asked for, and again when its list has changed. It serves one thread at a time.
class TreesByCell
{
public:
    /// `cellSize` (m) must divide the side of a unit.
    explicit TreesByCell(double cellSize) : m_cellSize(cellSize) {}

    /// The living trees of `unit` on the cell around `point`, in the order of the unit's list. They come as handles
    /// because removing one of them may run a script that moves the others.
    std::vector<TreeHandle> livingTrees(const ResourceUnit& unit, const QPointF& point);

private:
    struct Groups
    {
        std::uint64_t listVersion = 0;
        GridGeometry cells;
        // A chain for every cell, of positions in the unit's list.
        std::vector<int> firstTree; ///< by cell
        std::vector<int> nextTree;  ///< by tree
    };

    const Groups& groupsOf(const ResourceUnit& unit);

    double m_cellSize;
    std::map<int, Groups> m_groups; ///< by unit index
};
