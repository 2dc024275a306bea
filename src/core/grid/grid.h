#pragma once

#include "core/grid/grid_geometry.h"
#include "core/numeric.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

/// The one raster type of the model: a value for every cell of a GridGeometry, in a flat row-major array.
///
/// Access is not checked; where a point may lie outside, test it with coordValid() or isIndexValid(), or use cellAt().
/// Parallel tasks may share a grid as long as no two of them write the same cell. Files: core/grid/grid_io.h.
template <class T>
class Grid : public GridGeometry
{
public:
    Grid() = default;
    Grid(float cellsize, int sizeX, int sizeY) { setup(cellsize, sizeX, sizeY); }
    Grid(const QRectF& rect, double cellsize) { setup(rect, cellsize); }
    /// New cells over the geometry of another grid, whatever its cell type.
    explicit Grid(const GridGeometry& geometry) { setup(geometry); }

    Grid(const Grid& other);
    Grid(Grid&& other) noexcept { swap(other); }
    Grid& operator=(Grid other) noexcept
    {
        swap(other);
        return *this;
    }
    ~Grid() = default;

    // Every set-up tells whether the grid holds cells. New cells are zero or default-constructed.

    /// Covers `rect` with cells. A grid that keeps its cell size and does not grow keeps its old values.
    bool setup(const QRectF& rect, double cellsize) { return reshape(covering(rect, cellsize)); }
    /// Likewise with given sizes. A grid that has no rectangle yet starts at (0, 0).
    bool setup(float cellsize, int sizeX, int sizeY);
    /// Makes the grid congruent with another one, with new cells.
    bool setup(const GridGeometry& other)
    {
        clear();
        return reshape(other);
    }

    /// Frees the cells; the geometry stays.
    void clear()
    {
        m_data.reset();
        m_end = nullptr;
    }
    bool isEmpty() const { return !m_data; }
    void initialize(const T& value) { std::fill(begin(), end(), value); }

    T* begin() { return m_data.get(); }
    T* end() { return m_end; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_end; }

    T& valueAtIndex(int index) { return m_data[index]; }
    T& valueAtIndex(int x, int y) { return m_data[linearIndex(x, y)]; }
    T& valueAtIndex(const QPoint& index) { return m_data[linearIndex(index)]; }
    const T& valueAtIndex(int index) const { return m_data[index]; }
    const T& valueAtIndex(int x, int y) const { return m_data[linearIndex(x, y)]; }
    const T& valueAtIndex(const QPoint& index) const { return m_data[linearIndex(index)]; }

    T& valueAt(const QPointF& point) { return valueAtIndex(indexAt(point)); }
    T& valueAt(float x, float y) { return valueAt(QPointF(x, y)); }
    const T& valueAt(const QPointF& point) const { return valueAtIndex(indexAt(point)); }
    const T& valueAt(float x, float y) const { return valueAt(QPointF(x, y)); }

    /// The cell under a point; null outside the grid.
    T* cellAt(const QPointF& point) { return hasCellAt(point) ? &valueAt(point) : nullptr; }
    const T* cellAt(const QPointF& point) const { return hasCellAt(point) ? &valueAt(point) : nullptr; }

    using GridGeometry::indexOf;
    /// Column and row of a cell; (-1, -1) if it is not one of this grid.
    QPoint indexOf(const T* cell) const
    {
        const std::less<const T*> before;
        return before(cell, begin()) || !before(cell, end()) ? QPoint(-1, -1) : indexOf(int(cell - begin()));
    }

    // For grids of numbers.

    T max() const;       ///< the lowest number of the type for a grid without cells
    T min() const;       ///< the highest number of the type for a grid without cells
    double sum() const;  ///< added up in double precision
    double mean() const; ///< 0 for a grid without cells
    void limit(T lower, T upper);

    /// A grid with cells `factor` times as wide, each the mean of the block it covers. Blocks start at the offsets;
    /// those cut off by the eastern or northern edge count their missing cells as 0.
    Grid averaged(int factor, int offsetX = 0, int offsetY = 0) const;

    /// A congruent grid that holds `valueOf(cell)` for every cell.
    template <class ValueFunction>
    Grid<double> toDouble(const ValueFunction& valueOf) const;
    Grid<double> toDouble() const;

private:
    bool reshape(const GridGeometry& geometry);
    bool hasCellAt(const QPointF& point) const
    {
        return !isEmpty() && coordValid(point) && isIndexValid(indexAt(point));
    }
    void swap(Grid& other) noexcept
    {
        std::swap<GridGeometry>(*this, other);
        std::swap(m_data, other.m_data);
        std::swap(m_end, other.m_end);
    }

    std::unique_ptr<T[]> m_data;
    T* m_end = nullptr;
};

using FloatGrid = Grid<float>;

template <class T>
Grid<T>::Grid(const Grid& other) : GridGeometry(other)
{
    if (!other.isEmpty() && setup(other))
        std::copy(other.begin(), other.end(), begin());
}

template <class T>
bool Grid<T>::setup(float cellsize, int sizeX, int sizeY)
{
    const QRectF rect = metricRect().isNull() ? QRectF(0.0, 0.0, sizeX * cellsize, sizeY * cellsize) : metricRect();
    return reshape({rect, cellsize, sizeX, sizeY});
}

template <class T>
bool Grid<T>::reshape(const GridGeometry& geometry)
{
    if (geometry.count() == 0 || geometry.count() > count() || geometry.cellsize() != cellsize())
        clear();
    GridGeometry::operator=(geometry);
    if (count() == 0)
        return false;
    if (!m_data)
        m_data = std::make_unique<T[]>(count());
    m_end = begin() + count();
    return true;
}

template <class T>
T Grid<T>::max() const
{
    T largest = std::numeric_limits<T>::lowest();
    for (const T& cell : *this)
        largest = std::max(largest, cell);
    return largest;
}

template <class T>
T Grid<T>::min() const
{
    T smallest = std::numeric_limits<T>::max();
    for (const T& cell : *this)
        smallest = std::min(smallest, cell);
    return smallest;
}

template <class T>
double Grid<T>::sum() const
{
    double total = 0.0;
    for (const T& cell : *this)
        total += cell;
    return total;
}

template <class T>
double Grid<T>::mean() const
{
    return isEmpty() ? 0.0 : sum() / count();
}

template <class T>
void Grid<T>::limit(T lower, T upper)
{
    for (T& cell : *this)
        cell = ::limit(cell, lower, upper);
}

template <class T>
Grid<T> Grid<T>::averaged(int factor, int offsetX, int offsetY) const
{
    // Counted in cells, because a cell size that float cannot hold exactly would gain a column from the rectangle.
    const auto blocks = [factor](int cells) { return (cells + factor - 1) / factor; };
    Grid coarse(GridGeometry(metricRect(), factor * cellsize(), blocks(sizeX()), blocks(sizeY())));
    for (int x = offsetX; x < sizeX(); ++x)
        for (int y = offsetY; y < sizeY(); ++y)
            coarse.valueAtIndex((x - offsetX) / factor, (y - offsetY) / factor) += valueAtIndex(x, y);
    for (T& cell : coarse)
        cell /= T(factor * factor);
    return coarse;
}

template <class T>
template <class ValueFunction>
Grid<double> Grid<T>::toDouble(const ValueFunction& valueOf) const
{
    Grid<double> result(static_cast<const GridGeometry&>(*this));
    std::transform(begin(), end(), result.begin(), [&](const T& cell) { return double(std::invoke(valueOf, cell)); });
    return result;
}

template <class T>
Grid<double> Grid<T>::toDouble() const
{
    return toDouble([](const T& cell) { return cell; });
}
