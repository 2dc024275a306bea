/*
 * Finds where a fire from outside crosses the project boundary: a search settles on one border
 * cell near a given point, and a flood fill grows from such a cell into a connected stretch. Both
 * work on the grid passed in and keep no state. Both look cells up through the same bounds-checked
 * test, so neither has to clip its steps at the edge of the grid.
 */
#include "plugins/fire/fire_border.h"

#include "core/script/script_guard.h"

#include <array>
#include <limits>
#include <optional>
#include <queue>
#include <set>

namespace {

bool isBorder(const Grid<std::uint8_t>& border, const QPoint& cell)
{
    return border.isIndexValid(cell) && border.valueAtIndex(cell) != 0;
}

} // namespace

QPoint closestBorderCell(const Grid<std::uint8_t>& border, const QPointF& point)
{
    if (!border.cellAt(point))
        throw ScriptCallError(
            QString("FireModule:burnInIgnition: invalid coordinates! x=%1 y=%2").arg(point.x()).arg(point.y()));

    constexpr int searchRadius = 5; // cells
    std::optional<QPoint> closest;
    double smallestSquaredDistance = std::numeric_limits<double>::max();
    for (int dy = -searchRadius; dy <= searchRadius; ++dy) {
        for (int dx = -searchRadius; dx <= searchRadius; ++dx) {
            const QPoint cell = border.indexAt(point) + QPoint(dx, dy);
            const QPointF offset = border.cellCenterPoint(cell) - point;
            const double squaredDistance = QPointF::dotProduct(offset, offset);
            // The strict comparison lets the first cell win a tie: the one with the lower row
            // index, then the lower column index.
            if (isBorder(border, cell) && squaredDistance < smallestSquaredDistance) {
                closest = cell;
                smallestSquaredDistance = squaredDistance;
            }
        }
    }
    if (!closest)
        throw ScriptCallError(
            QString("FireModule:burnInIgnition: no edge found close to: x=%1 y=%2").arg(point.x()).arg(point.y()));
    return *closest;
}

std::vector<int> borderStretch(const Grid<std::uint8_t>& border, const QPoint& start, int maxCells)
{
    constexpr std::array<QPoint, 8> fillOrder{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
    std::set<int> filled;
    std::queue<QPoint> waiting({start});
    // A cell counts when it leaves the queue, so it may wait there several times and the set drops
    // the repeats. A start off the border gives an empty result.
    for (; !waiting.empty() && (maxCells <= 0 || int(filled.size()) < maxCells); waiting.pop()) {
        const QPoint cell = waiting.front();
        if (isBorder(border, cell) && filled.insert(border.linearIndex(cell)).second)
            for (const QPoint& offset : fillOrder)
                waiting.push(cell + offset);
    }
    return {filled.begin(), filled.end()};
}
