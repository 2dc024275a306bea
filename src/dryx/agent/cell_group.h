#pragma once

#include "dryx/agent/dryx_statistics.h"

#include <QRectF>

#include <cstdint>
#include <vector>

class ResourceUnit;
struct Tree;

namespace DRYX {

struct DryxCell;

/// The trees of one unit, sorted into the small cells that divide it, so that no cell has to search the whole unit. It
/// sorts them anew whenever the unit's list has changed.
class TreesByCell
{
public:
    /// In the order of the unit's list. All calls are about the same unit and the same size of cell.
    std::vector<Tree*> livingTrees(ResourceUnit& unit, const QRectF& cell);

private:
    void sort(const ResourceUnit& unit, double cellSize);

    static constexpr int none = -1;

    // A chain for every cell, of positions in the unit's list.
    std::vector<int> m_firstTree; ///< by cell
    std::vector<int> m_nextTree;  ///< by tree
    std::uint64_t m_listVersion = 0;
};

/// Cells that share their resource units: the cells of one unit, or one cell of more than 100 m. One task runs them
/// all, and so is alone in changing these units and the group. The agent owns its groups.
struct CellGroup
{
    std::vector<ResourceUnit*> units;
    std::vector<DryxCell*> cells; ///< by ascending index
    TreesByCell treesByCell;
    DryxAgentStats stats; ///< its share of the agent's year; the sum over the groups is the same on any threads
};

} // namespace DRYX
