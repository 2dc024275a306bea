#pragma once

#include "core/grid/grid.h"

#include <array>
#include <type_traits>

/// Walks the cells of a grid that lie in a rectangle, row by row from south to north and west to east:
///
///     GridRunner runner(grid, unit.boundingBox());
///     while (float* cell = runner.next())
///         ...
///
/// The rectangle must lie inside the grid. Over a constant grid, T is a constant type.
template <class T>
class GridRunner
{
    using Cell = std::remove_const_t<T>;
    using GridType = std::conditional_t<std::is_const_v<T>, const Grid<Cell>, Grid<Cell>>;

public:
    /// The column and the row of the bottom-right corner are left out: QRect(0, 0, 3, 3) gives 2 x 2 cells.
    GridRunner(GridType& grid, const QRect& indexRect)
        : m_grid(&grid), m_firstX(indexRect.left()), m_firstY(indexRect.top()), m_endX(indexRect.right()),
          m_endY(indexRect.bottom())
    {
        if (m_endX <= m_firstX || m_endY <= m_firstY || grid.isEmpty()) {
            m_endX = m_firstX;
            m_endY = m_firstY;
        }
        reset();
    }
    GridRunner(GridType& grid, const QRectF& metricRect)
        : GridRunner(grid, QRect(grid.indexAt(metricRect.topLeft()), grid.indexAt(metricRect.bottomRight())))
    {}
    explicit GridRunner(GridType& grid) : GridRunner(grid, QRect(QPoint(0, 0), QPoint(grid.sizeX(), grid.sizeY()))) {}

    /// Goes back to before the first cell.
    void reset()
    {
        m_x = m_endX - 1;
        m_y = m_firstY - 1;
        m_current = nullptr;
    }

    /// Steps to the next cell; null when there is none.
    T* next()
    {
        if (m_x + 1 < m_endX) {
            ++m_x;
            return ++m_current;
        }
        if (m_y + 1 >= m_endY)
            return nullptr;
        setPosition({m_firstX, m_y + 1});
        return m_current;
    }

    /// Makes a cell of the rectangle the current one.
    void setPosition(const QPoint& index)
    {
        m_x = index.x();
        m_y = index.y();
        m_current = &m_grid->valueAtIndex(index);
    }

    T* current() const { return m_current; }
    QPoint currentIndex() const { return {m_x, m_y}; }
    QPointF currentCoord() const { return m_grid->cellCenterPoint(currentIndex()); }

    /// North, east, west and south of the current cell; null outside the rectangle.
    std::array<T*, 4> neighbours4() const
    {
        return {neighbour(0, 1), neighbour(1, 0), neighbour(-1, 0), neighbour(0, -1)};
    }

    /// N, E, W, S, NE, NW, SE and SW of the current cell; null outside the rectangle.
    std::array<T*, 8> neighbours8() const
    {
        return {neighbour(0, 1), neighbour(1, 0),  neighbour(-1, 0), neighbour(0, -1),
                neighbour(1, 1), neighbour(-1, 1), neighbour(1, -1), neighbour(-1, -1)};
    }

private:
    T* neighbour(int dx, int dy) const
    {
        const int x = m_x + dx;
        const int y = m_y + dy;
        const bool inside = x >= m_firstX && x < m_endX && y >= m_firstY && y < m_endY;
        return inside ? &m_grid->valueAtIndex(x, y) : nullptr;
    }

    GridType* m_grid;
    int m_firstX;
    int m_firstY;
    int m_endX;
    int m_endY;
    int m_x = 0;
    int m_y = 0;
    T* m_current = nullptr;
};

template <class T, class... Rect>
GridRunner(Grid<T>&, Rect...) -> GridRunner<T>;
template <class T, class... Rect>
GridRunner(const Grid<T>&, Rect...) -> GridRunner<const T>;
