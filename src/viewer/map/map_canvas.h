#pragma once

#include "core/grid/grid.h"
#include "core/grid/grid_view_type.h"
#include "viewer/map/display_options.h"

#include <QColor>
#include <QStringList>

#include <functional>

class Colors;
class Model;
class QBrush;
class QPainter;
class Species;
class Viewport;

/// A colour scheme over a range of values.
struct ColorScale
{
    GridViewType type;
    double min;
    double max;

    /// A range that is a single value gives every value one colour.
    QColor operator()(double value) const;
};

/// What one repaint of the map works with, and the strokes that all views share. They cost in proportion to what is
/// visible.
struct MapCanvas
{
    QPainter& painter;
    const Viewport& viewport;
    Colors& legend;
    const Model& model;
    const DisplayOptions& options;

    bool isShaded() const;
    /// `color` with the hill shading at a point, if shading is on.
    QColor shaded(const QColor& color, const QPointF& point) const;
    /// Whether "clip to stands" leaves a point white.
    bool isClipped(const QPointF& point) const;
    /// Null when the options name none, or the model has several species sets.
    const Species* selectedSpecies() const;

    /// A scale over the given range, unless the user has fixed another one in the legend.
    ColorScale scale(GridViewType type, double min, double max) const;
    /// Updates the legend's view: with the scale, and the caption that has been set before.
    void showInLegend(const ColorScale& scale, const QStringList& classNames = {});

    void clear();
    void drawFrame(const QRectF& rect);
    void fillRect(const QRectF& rect, const QColor& color);
    void fillRect(const QRectF& rect, const QBrush& brush);
    /// Calls `paintCell` for the cells that show on the screen, row by row from the south.
    void forEachVisibleCell(const GridGeometry& grid, const std::function<void(const QPoint& cell)>& paintCell) const;

    using PixelEffect = std::function<QColor(const QColor& color, const QPointF& point)>;
    /// Gives every pixel over `grid` the colour of the value under it, changed by `effect` if there is one.
    void fillPixels(const FloatGrid& grid, const std::function<QColor(float)>& colorOf, const PixelEffect& effect = {});
};
