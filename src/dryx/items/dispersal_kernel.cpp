/*
 * Turns a distance formula into a square grid of weights and merges it into a grid of chances
 * around each source. The constructor fills the weights, scales them and then records how far the
 * positive ones reach in each row, which lets spread() skip the empty margins. spreadAll() splits
 * the target into bands of rows, so parallel tasks never write to the same row.
 */
#include "dryx/items/dispersal_kernel.h"

#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/parallel_runner.h"
#include "dryx/logging.h"

#include <algorithm>
#include <cmath>

namespace DRYX {

namespace {

/// The chance that at least one of two independent events happens.
double eitherHappens(double a, double b)
{
    // Chances of 0.5 and 0.2 combine to 1 - 0.5 * 0.8 = 0.6.
    return std::min(1.0, 1.0 - (1.0 - a) * (1.0 - b));
}

/// The radius of the kernel in cells.
int kernelRadius(double maxDistance, int cellSize)
{
    constexpr double largestRadius = 20000; // a wider grid has more cells than can be numbered
    const double radius = std::floor(maxDistance / cellSize);
    // The negated test also refuses NaN. A distance of 95 with cells of 10 gives a radius of 9.
    if (!(radius > 0.0 && radius <= largestRadius))
        throw IException("Invalid maximum distance in setup of dispersal kernel.");
    return int(radius);
}

} // namespace

DispersalKernel::DispersalKernel(const QString& formula, double maxDistance, int cellSize)
{
    qCDebug(dryxSetupLog) << "setup of kernel: expression:" << formula << ", max.distance:" << maxDistance;
    m_radius = kernelRadius(maxDistance, cellSize);
    // The odd side length leaves one middle cell, at index m_radius in both directions.
    m_weights.setup(float(cellSize), 2 * m_radius + 1, 2 * m_radius + 1);

    const Expression weightAt(formula);
    for (int y = 0; y < m_weights.sizeY(); ++y) {
        for (int x = 0; x < m_weights.sizeX(); ++x) {
            const double distance = cellSize * std::sqrt(square(x - m_radius) + square(y - m_radius));
            // The limit itself is excluded: with a maximum of 90 and cells of 10, the cell 9
            // columns away in the middle row gets 0.
            m_weights.valueAtIndex(x, y) = maxDistance > distance ? weightAt.calculate(distance) : 0.0;
        }
    }
    normalize();
    // The reaches must follow the scaling, which can change whether a weight is above 0.
    findRowReaches();
}

void DispersalKernel::normalize()
{
    const double sum = m_weights.sum();
    const double largest = m_weights.max();
    if (!std::isfinite(sum))
        throw IException("Invalid dispersal kernel: the sum is not finite.");
    // Weights that sum to 0 stay unscaled, as the factor would be infinite.
    if (sum != 0.0)
        for (double& weight : m_weights)
            weight *= 1.0 / sum;
    qCDebug(dryxSetupLog) << "Kernel setup. Size (x/y): " << m_weights.sizeX() << "/" << m_weights.sizeY()
                          << ". Sum over all cells:" << sum << ", max." << largest << "Scaled: sum=" << m_weights.sum()
                          << "max:" << m_weights.max();
}

void DispersalKernel::findRowReaches()
{
    m_rowReach.assign(m_weights.sizeY(), -1);
    for (int y = 0; y < m_weights.sizeY(); ++y)
        for (int x = 0; x < m_weights.sizeX(); ++x)
            if (m_weights.valueAtIndex(x, y) > 0.0)
                m_rowReach[y] = std::max(m_rowReach[y], std::abs(x - m_radius));
}

void DispersalKernel::spread(Grid<double>& grid, const QPoint& source, int firstRow, int endRow) const
{
    for (int y = std::max(firstRow, source.y() - m_radius); y < std::min(endRow, source.y() + m_radius + 1); ++y) {
        const int kernelRow = y - source.y() + m_radius;
        // Both sides are cut at the edge of the grid. A reach of -1 makes the loop run from 1 to
        // -1, so an empty row is skipped.
        const int west = std::min(m_rowReach[kernelRow], source.x());
        const int east = std::min(m_rowReach[kernelRow], grid.sizeX() - 1 - source.x());
        const double* weight = &m_weights.valueAtIndex(m_radius, kernelRow);
        double* chance = &grid.valueAtIndex(source.x(), y);
        for (int dx = -west; dx <= east; ++dx) {
            const double combined = eitherHappens(weight[dx], chance[dx]);
            chance[dx] = weight[dx] > 0.0 && chance[dx] < 1.0 ? combined : chance[dx];
        }
    }
}

void DispersalKernel::spreadAll(Grid<double>& grid, const std::vector<int>& sources) const
{
    // Each task owns a band of rows and applies the sources that reach it, in their order.
    constexpr int bandRows = 8;
    const auto firstSourceFrom = [&](int row) {
        // Indices run row by row, so the first index of a row separates the sources before it from
        // the rest. Row sizeY() stands for the end.
        return std::lower_bound(sources.begin(), sources.end(), grid.linearIndex(0, limit(row, 0, grid.sizeY())));
    };
    ParallelRunner::forEach((grid.sizeY() + bandRows - 1) / bandRows, [&](std::size_t band) {
        const int firstRow = int(band) * bandRows;
        const int endRow = std::min(firstRow + bandRows, grid.sizeY());
        // With a radius of 5, the band of rows 16 to 23 takes the sources of rows 11 to 28.
        std::for_each(firstSourceFrom(firstRow - m_radius), firstSourceFrom(endRow + m_radius),
                      [&](int source) { spread(grid, grid.indexOf(source), firstRow, endRow); });
    });
}

} // namespace DRYX
