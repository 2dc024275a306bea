/*
 * Measures the canopy surface over the cells of the height grid and divides it by the ground below
 * them, for each resource unit and for the landscape. calculate() walks through the units,
 * collects the nine heights around each cell and sums the surfaces of the cells that have a full
 * neighbourhood. Both results are kept with the year, and value() starts a new calculation only
 * when the year has changed or the caller insists.
 */
#include "scripting/analysis/rumple_index.h"

#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "core/numeric.h"
#include "model/model.h"
#include "scripting/script_support.h"

#include <cmath>
#include <optional>

namespace {

/// Half the length of the slope between two heights that lie `distance` apart.
float halfEdge(float height, float otherHeight, float distance)
{
    return 0.5f * std::sqrt(square(height - otherHeight) + square(distance));
}

/// Heron's formula.
float triangleArea(float a, float b, float c)
{
    const float p = (a + b + c) / 2.f;
    return std::sqrt(p * (p - a) * (p - b) * (p - c));
}

/// The heights around the runner's cell, if all nine lie inside its rectangle and the project area.
std::optional<RumpleIndex::Heights> heightsAround(const GridRunner<const HeightGridCell>& runner)
{
    // The runner's order differs from the ring order of Heights, so the neighbours are rearranged
    // here: edges clockwise from the north at 1 to 4, corners clockwise from the north-east at 5
    // to 8. surfaceArea() relies on these positions.
    const auto [north, east, west, south, northEast, northWest, southEast, southWest] = runner.neighbours8();
    const std::array cells{runner.current(), north, east, south, west, northEast, southEast, southWest, northWest};
    RumpleIndex::Heights heights;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A null pointer marks a neighbour outside the runner's rectangle. One such neighbour
        // rules out the whole cell.
        if (!cells[i] || !cells[i]->isInProjectArea())
            return std::nullopt;
        heights[i] = cells[i]->height;
    }
    return heights;
}

} // namespace

// Each triangle has half the edge lengths of the one between three cell centres, so that the eight
// together cover just this cell. On flat ground with 10 m cells the sides are 5, 5 and 7.07 m, the
// area is 12.5 m², and eight of them give the 100 m² of the cell, an index of 1.
double RumpleIndex::surfaceArea(const Heights& heights, float cellsize)
{
    // The edge neighbour and the corner neighbour that each triangle has besides the centre.
    constexpr std::pair<int, int> triangles[] = {{1, 8}, {1, 5}, {2, 5}, {2, 6}, {3, 6}, {3, 7}, {4, 7}, {4, 8}};
    const float diagonal = cellsize * std::sqrt(2.f);
    double area = 0.0;
    for (const auto& [edge, corner] : triangles) {
        area += triangleArea(halfEdge(heights[0], heights[edge], cellsize),
                             halfEdge(heights[edge], heights[corner], cellsize),
                             halfEdge(heights[0], heights[corner], diagonal));
    }
    return area;
}

double RumpleIndex::value(bool forceRecalculate)
{
    if (forceRecalculate || m_year != GlobalSettings::instance().currentYear())
        calculate();
    return m_landscapeIndex;
}

void RumpleIndex::setup()
{
    if (const Model* model = GlobalSettings::instance().model())
        m_grid.setup(model->unitGrid());
}

void RumpleIndex::calculate()
{
    const Model* model = landscapeFor("rumpleIndex");
    if (!model)
        return;
    setup();

    double landscapeSurface = 0.0;
    int landscapeCells = 0;
    for (int i = 0; i < m_grid.count(); ++i) {
        double surface = 0.0;
        int cells = 0;
        // Clipped because a unit may reach beyond the height grid.
        const QRectF unit = m_grid.cellRect(m_grid.indexOf(i)) & model->heightGrid().metricRect();
        for (GridRunner runner(model->heightGrid(), unit); runner.next();) {
            if (const auto heights = heightsAround(runner)) {
                surface += surfaceArea(*heights, heightCellSize);
                ++cells;
            }
        }
        if (cells > 0)
            m_grid.valueAtIndex(i) = float(surface / (cells * heightCellArea));
        landscapeSurface += surface;
        landscapeCells += cells;
    }
    // Units weigh by their counted cells. With 64 cells at 1.2 and 16 cells at 1.5 the result is
    // 10080 / 8000 = 1.26, not the mean of 1.35.
    m_landscapeIndex = landscapeCells > 0 ? landscapeSurface / (landscapeCells * heightCellArea) : 0.0;
    // Set only after a completed calculation, so a call without a landscape does not mark the year
    // as done.
    m_year = GlobalSettings::instance().currentYear();
}
