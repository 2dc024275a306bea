#pragma once

#include <QPoint>
#include <QRect>

/// Where the cells of a grid lie: a rectangle in metres, cut into square cells that are numbered row by row.
///
/// x grows to the east and y to the north, so the rectangle's "top" is its southern edge and row 0 the southern row.
/// The cells may overhang the rectangle by less than one cell in the east and north.
class GridGeometry
{
public:
    GridGeometry() = default;
    /// Raises IException when the cells are too many to be numbered.
    GridGeometry(const QRectF& rect, float cellsize, int sizeX, int sizeY);

    /// As many cells as it takes to cover `rect`.
    static GridGeometry covering(const QRectF& rect, double cellsize);

    const QRectF& metricRect() const { return m_rect; }
    /// Moves the grid; its cells stay as they are.
    void setMetricRect(const QRectF& rect) { m_rect = rect; }

    float cellsize() const { return m_cellsize; } ///< m
    int sizeX() const { return m_sizeX; }
    int sizeY() const { return m_sizeY; }
    int count() const { return m_count; }

    /// The western and southern edges belong to the grid, the other two do not.
    bool coordValid(const QPointF& point) const
    {
        return point.x() >= m_rect.left() && point.x() < m_rect.right() && point.y() >= m_rect.top() &&
               point.y() < m_rect.bottom();
    }
    bool coordValid(float x, float y) const { return coordValid(QPointF(x, y)); }
    bool isIndexValid(int x, int y) const { return x >= 0 && x < m_sizeX && y >= 0 && y < m_sizeY; }
    bool isIndexValid(const QPoint& index) const { return isIndexValid(index.x(), index.y()); }

    /// Column and row under a point. Truncates toward zero: less than one cell west of the grid is still column 0.
    QPoint indexAt(const QPointF& point) const
    {
        return {int((point.x() - m_rect.left()) / m_cellsize), int((point.y() - m_rect.top()) / m_cellsize)};
    }
    /// Column and row of a linear index.
    QPoint indexOf(int index) const { return {index % m_sizeX, index / m_sizeX}; }
    int linearIndex(int x, int y) const { return x + y * m_sizeX; }
    int linearIndex(const QPoint& index) const { return linearIndex(index.x(), index.y()); }

    QRectF cellRect(const QPoint& index) const
    {
        const double size = m_cellsize;
        return {m_rect.left() + index.x() * size, m_rect.top() + index.y() * size, size, size};
    }
    QPointF cellCenterPoint(const QPoint& index) const
    {
        return {m_rect.left() + m_cellsize * (index.x() + 0.5), m_rect.top() + m_cellsize * (index.y() + 0.5)};
    }
    QPointF cellCenterPoint(int index) const { return cellCenterPoint(indexOf(index)); }

private:
    QRectF m_rect;
    float m_cellsize = 0.f;
    int m_sizeX = 0;
    int m_sizeY = 0;
    int m_count = 0;
};
