#pragma once

// Where a fire from outside enters the project area. `border` is 1 on the cells that hold a stretch of its boundary.

#include "core/grid/grid.h"

#include <cstdint>
#include <vector>

/// Raises ScriptCallError when `point` lies outside the grid or no border cell is within five cells of it.
QPoint closestBorderCell(const Grid<std::uint8_t>& border, const QPointF& point);

/// The linear indices, ascending, of the first `maxCells` border cells that a flood fill from `start` reaches; of all
/// that it reaches unless `maxCells` is positive.
std::vector<int> borderStretch(const Grid<std::uint8_t>& border, const QPoint& start, int maxCells);
