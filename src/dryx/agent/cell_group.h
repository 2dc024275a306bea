#pragma once

#include "dryx/agent/dryx_statistics.h"
#include "model/unit/trees_by_cell.h"

#include <vector>

class ResourceUnit;

namespace DRYX {

struct DryxCell;

/// Cells that share their resource units: the cells of one unit, or one cell of more than 100 m. One task runs them
/// all, and so is alone in changing these units and the group. The agent owns its groups.
struct CellGroup
{
    explicit CellGroup(int cellSize) : treesByCell(cellSize) {}

    std::vector<ResourceUnit*> units;
    std::vector<DryxCell*> cells; ///< by ascending index
    TreesByCell treesByCell;      ///< only for cells of less than 100 m
    DryxAgentStats stats;         ///< its share of the agent's year; the sum over the groups is the same on any threads
};

} // namespace DRYX
