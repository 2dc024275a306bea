/*
 * Sets the flags that divide the height grid into project area, forest outside and the rest, and
 * darkens the light grid along the forest edge. The steps build on each other: the outline must
 * exist before markRadiatingCells() looks for forest beside the project area, and
 * shadeForestEdge() starts from the cells marked there. Light values are lowered from what the
 * grid already holds, so it must be filled beforehand.
 */
#include "model/landscape/project_area.h"

#include "core/constants.h"
#include "core/grid/grid_runner.h"
#include "model/landscape/map_grid.h"

#include <algorithm>
#include <cstdlib>

namespace {

/// Light rises in a straight line from 0 at `source` to full light at the end of its reach.
void shadeAround(const QPoint& source, FloatGrid& lightGrid, const HeightGrid& heightGrid)
{
    constexpr int reach = 7; // light cells
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = source.x() + dx;
            const int y = source.y() + dy;
            if (!lightGrid.isIndexValid(x, y) ||
                !heightGrid.valueAtIndex(x / lightCellsPerHeightCell, y / lightCellsPerHeightCell).isInProjectArea())
                continue;
            // The larger of the two offsets makes the shade square. At distance 3 the light is
            // limited to 3/7, about 0.43, and at 7 to 1.
            const int distance = std::max(std::abs(dx), std::abs(dy));
            float& light = lightGrid.valueAtIndex(x, y);
            // Where several sources overlap the darkest value stays, so their order does not
            // matter.
            light = std::min(light, float(distance) / reach);
        }
    }
}

} // namespace

void surroundWithForest(HeightGrid& heightGrid, const QRectF& world)
{
    GridRunner runner(heightGrid);
    while (HeightGridCell* cell = runner.next()) {
        if (world.contains(runner.currentCoord()))
            continue;
        cell->setInProjectArea(false);
        cell->setForestOutside();
    }
}

void outlineFromStands(HeightGrid& heightGrid, const Grid<int>& standIds)
{
    // One index serves both grids, which must therefore have the same layout. An id of -1 is
    // outside without forest, -2 outside with forest.
    for (int i = 0; i < heightGrid.count(); ++i) {
        const int standId = standIds.valueAtIndex(i);
        HeightGridCell& cell = heightGrid.valueAtIndex(i);
        cell.setInProjectArea(standId >= 0);
        if (standId < MapGrid::noStand)
            cell.setForestOutside();
    }
}

void outlineFromMask(HeightGrid& heightGrid, const FloatGrid& brightness)
{
    constexpr double white = 0.99;
    for (int i = 0; i < heightGrid.count(); ++i)
        heightGrid.valueAtIndex(i).setInProjectArea(brightness.valueAtIndex(i) > white);
}

void markRadiatingCells(HeightGrid& heightGrid)
{
    // Neighbours beyond the edge of the grid are null and do not count as project area.
    const auto isInProjectArea = [](const HeightGridCell* cell) { return cell && cell->isInProjectArea(); };
    GridRunner runner(heightGrid);
    while (HeightGridCell* cell = runner.next()) {
        if (!cell->isForestOutside())
            continue;
        const auto neighbours = runner.neighbours8();
        if (std::any_of(neighbours.begin(), neighbours.end(), isInProjectArea))
            cell->setRadiating();
    }
}

int shadeForestEdge(FloatGrid& lightGrid, const HeightGrid& heightGrid)
{
    // Leads from the corner light cell of a height cell to its middle one: with 5 light cells to a
    // side, 2 in each direction.
    constexpr QPoint toCentre(lightCellsPerHeightCell / 2, lightCellsPerHeightCell / 2);
    int radiatingCells = 0;
    for (const HeightGridCell& cell : heightGrid) {
        if (!cell.isRadiating())
            continue;
        shadeAround(heightGrid.indexOf(&cell) * lightCellsPerHeightCell + toCentre, lightGrid, heightGrid);
        ++radiatingCells;
    }
    return radiatingCells;
}
