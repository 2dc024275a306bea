/*
 * Keeps scale and offset, on which the transforms in the header rest. Whatever changes them also
 * refreshes the cached view rectangle that isVisible() tests.
 */
#include "viewer/map/viewport.h"

#include <algorithm>

Viewport::Viewport(const QRectF& worldRect, const QRect& screenRect) : m_screenRect(screenRect), m_worldRect(worldRect)
{
    zoomToAll();
}

void Viewport::setScreenRect(const QRect& screenRect)
{
    // Each repaint comes through here, so an unchanged size must keep the user's zoom.
    if (screenRect == m_screenRect)
        return;
    m_screenRect = screenRect;
    zoomToAll();
}

void Viewport::moveTo(const QPoint& from, const QPoint& to)
{
    m_offset -= toWorld(to) - toWorld(from);
    updateViewRect();
}

void Viewport::zoomTo(const QPoint& pixel, double factor)
{
    const QPointF fixedPoint = toWorld(pixel);
    m_scale /= factor;
    // At the new scale the pixel lies over another point; shifting by the difference brings the
    // old one back.
    m_offset -= toWorld(pixel) - fixedPoint;
    updateViewRect();
}

void Viewport::zoomToAll()
{
    if (m_worldRect.isEmpty() || m_screenRect.isEmpty())
        return;
    const double scaleX = m_screenRect.width() / m_worldRect.width();
    const double scaleY = m_screenRect.height() / m_worldRect.height();
    m_scale = std::min(scaleX, scaleY);
    const QPoint halfScreen(m_screenRect.width() / 2, m_screenRect.height() / 2);
    const QPointF centred = m_worldRect.center() - QPointF(halfScreen) / m_scale;
    // The tighter axis starts at the world's edge, the other is centred. A world of 100 x 100 m
    // from (0, 0) on 400 x 200 pixels gets scale 2 and offset (50 - 200 / 2, 0) = (-50, 0).
    m_offset = scaleY > scaleX ? QPointF(m_worldRect.left(), centred.y()) : QPointF(centred.x(), m_worldRect.top());
    updateViewRect();
}

void Viewport::setViewPoint(const QPointF& centre, double pixelsPerMetre)
{
    constexpr double smallestScale = 0.001;
    const QPoint middle = m_screenRect.center();
    moveTo(toScreen(centre), middle);
    zoomTo(middle, m_scale / std::max(pixelsPerMetre, smallestScale));
}

void Viewport::updateViewRect()
{
    m_viewRect.setBottomLeft(toWorld(m_screenRect.topLeft()));
    m_viewRect.setTopRight(toWorld(m_screenRect.bottomRight()));
}
