#pragma once

#include "core/grid/grid.h"

#include <QString>

#include <vector>

namespace DRYX {

/// The chance that a source reaches each cell around it. The weights sum to 1.
class DispersalKernel
{
public:
    DispersalKernel() = default;
    /// `formula` gives the weight at a distance (m), which counts below `maxDistance`. A fault raises IException.
    DispersalKernel(const QString& formula, double maxDistance, int cellSize);

    /// The source lies at the centre.
    const Grid<double>& weights() const { return m_weights; }

    /// Adds one source to the chances in `grid`.
    void spread(Grid<double>& grid, int source) const { spread(grid, grid.indexOf(source), 0, grid.sizeY()); }
    /// Does the same as spread() for each of `sources`, which are ascending indices, but in parallel.
    void spreadAll(Grid<double>& grid, const std::vector<int>& sources) const;

private:
    void normalize();
    void findRowReaches();
    /// Changes only the rows from `firstRow` up to `endRow`.
    void spread(Grid<double>& grid, const QPoint& source, int firstRow, int endRow) const;

    Grid<double> m_weights;
    int m_radius = 0;            ///< cells
    std::vector<int> m_rowReach; ///< for each row, how far from the middle column weights are above 0; -1 for none
};

} // namespace DRYX
