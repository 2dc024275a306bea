/*
 * Spreads the coarse height grid over the light cells, so that each height is repeated along both
 * axes.
 */
#include "model/tree/dominant_heights.h"

#include "core/constants.h"

#include <algorithm>

DominantHeights::DominantHeights(const HeightGrid& heightGrid, const QRect& lightCells)
    : m_cells(lightCells &
              QRect(QPoint(0, 0), QSize(heightGrid.sizeX(), heightGrid.sizeY()) * lightCellsPerHeightCell)),
      m_heights(std::size_t(m_cells.width()) * m_cells.height())
{
    float* next = m_heights.data();
    for (int y = m_cells.top(); y <= m_cells.bottom(); ++y) {
        // Rows within one height cell are equal, so they are copied; the first row has none above
        // it and is computed.
        if (y > m_cells.top() && y % lightCellsPerHeightCell != 0) {
            next = std::copy_n(next - stride(), stride(), next);
            continue;
        }
        for (int x = m_cells.left(); x <= m_cells.right(); ++x)
            *next++ = heightGrid.valueAtIndex(x / lightCellsPerHeightCell, y / lightCellsPerHeightCell).height;
    }
}
