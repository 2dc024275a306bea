/*
 * Works out how many cells a rectangle needs and refuses grids whose cells an int cannot number.
 */
#include "core/grid/grid_geometry.h"

#include "core/exception.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double maxCells = std::numeric_limits<int>::max();

void checkCellCount(double sizeX, double sizeY)
{
    // Multiplied as doubles, since an int product could overflow before the test. Each size is
    // tested as well, because a huge one times 0 passes as a product.
    if (std::max({sizeX, sizeY, sizeX * sizeY}) > maxCells)
        throw IException(QString("Grid: too many cells (%1 x %2).").arg(sizeX).arg(sizeY));
}

double cellsToCover(double start, double length, double cellsize)
{
    if (!(length > 0.0 && cellsize > 0.0))
        return 0.0;
    const double wholeCells = std::trunc(length / cellsize);
    // A started cell counts as a whole one: a length of 25 with cells of 10 gives 3, a length of
    // 30 gives 3 too.
    return start + length > start + wholeCells * cellsize ? wholeCells + 1.0 : wholeCells;
}

} // namespace

GridGeometry::GridGeometry(const QRectF& rect, float cellsize, int sizeX, int sizeY)
    : m_rect(rect), m_cellsize(cellsize), m_sizeX(std::max(sizeX, 0)), m_sizeY(std::max(sizeY, 0))
{
    checkCellCount(m_sizeX, m_sizeY);
    m_count = m_sizeX * m_sizeY;
}

GridGeometry GridGeometry::covering(const QRectF& rect, double cellsize)
{
    const double sizeX = cellsToCover(rect.left(), rect.width(), cellsize);
    const double sizeY = cellsToCover(rect.top(), rect.height(), cellsize);
    checkCellCount(sizeX, sizeY);
    return {rect, float(cellsize), int(sizeX), int(sizeY)};
}
