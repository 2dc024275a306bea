#pragma once

#include "model/landscape/height_grid.h"

#include <QRect>

#include <vector>

/// A copy of the dominant heights in one part of the landscape with a value for every light cell, so that stamping can
/// walk it in step with the light grid. A resource unit makes one for the time that its trees stamp.
class DominantHeights
{
public:
    /// Covers those of `lightCells` that lie on the grid.
    DominantHeights(const HeightGrid& heightGrid, const QRect& lightCells);

    /// The height (m) at a light cell, followed by those east of it.
    const float* at(const QPoint& lightCell) const
    {
        return &m_heights[(lightCell.y() - m_cells.top()) * stride() + lightCell.x() - m_cells.left()];
    }
    int stride() const { return m_cells.width(); } ///< values from one row to the next

private:
    QRect m_cells;
    std::vector<float> m_heights;
};
