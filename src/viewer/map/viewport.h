#pragma once

#include <QRect>
#include <QRectF>

/// The transform between world coordinates (m, y growing northwards) and the pixels of the paint area (y growing
/// downwards). A plain value: whoever changes it asks for the repaint.
class Viewport
{
public:
    Viewport() = default;
    /// Shows all of `worldRect` on `screenRect`.
    Viewport(const QRectF& worldRect, const QRect& screenRect);

    const QRect& screenRect() const { return m_screenRect; }
    const QRectF& worldRect() const { return m_worldRect; } ///< what zoomToAll() shows
    const QRectF& viewRect() const { return m_viewRect; }   ///< what is visible now
    double scale() const { return m_scale; }                ///< pixels per metre

    QPoint toScreen(const QPointF& point) const
    {
        return {qRound((point.x() - m_offset.x()) * m_scale),
                m_screenRect.height() - qRound((point.y() - m_offset.y()) * m_scale) - 1};
    }
    /// Includes both edges, so that neighbouring cells overlap by one pixel.
    QRect toScreen(const QRectF& rect) const { return {toScreen(rect.bottomLeft()), toScreen(rect.topRight())}; }
    /// Lies one pixel north of the inverse of toScreen().
    QPointF toWorld(const QPoint& pixel) const
    {
        return {m_offset.x() + pixel.x() / m_scale, m_offset.y() + (m_screenRect.height() - pixel.y()) / m_scale};
    }
    bool isVisible(const QRectF& rect) const { return m_viewRect.contains(rect) || m_viewRect.intersects(rect); }

    /// A new size shows the whole world again.
    void setScreenRect(const QRect& screenRect);
    /// Pans, so that what was under the pixel `from` is under `to`.
    void moveTo(const QPoint& from, const QPoint& to);
    /// Zooms around a pixel; a factor above 1 zooms out.
    void zoomTo(const QPoint& pixel, double factor);
    void zoomToAll();
    void setViewPoint(const QPointF& centre, double pixelsPerMetre);

private:
    void updateViewRect();

    QRect m_screenRect;
    QRectF m_worldRect;
    QRectF m_viewRect;
    QPointF m_offset; ///< the world point at the lower left corner of the screen
    double m_scale = 1.0;
};
