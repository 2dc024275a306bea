#include "viewer/map/map_canvas.h"

#include "model/model.h"
#include "model/species/species_set.h"
#include "viewer/legend/colors.h"
#include "viewer/map/viewport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// Those of `count` columns or rows that show on `pixels` pixels, where `edge(i)` is the pixel at which the i-th one
/// begins. One that begins on the same pixel as the next is hidden by it.
std::vector<int> visibleStrips(int count, int pixels, const std::function<int(int)>& edge)
{
    std::vector<int> strips;
    for (int i = 0; i < count && edge(i) < pixels; ++i)
        if (edge(i + 1) >= 0 && (edge(i + 1) > edge(i) || i == count - 1))
            strips.push_back(i);
    return strips;
}

/// Column and row of the cell under a point, looked up in single precision. Each is -1 outside the grid.
QPoint cellUnder(const GridGeometry& grid, const QPointF& point)
{
    const auto index = [&](float position, double first, double end, int count) {
        const bool inside = position >= first && position < end;
        return inside ? std::min(int((position - first) / grid.cellsize()), count - 1) : -1;
    };
    const QRectF& rect = grid.metricRect();
    return {index(float(point.x()), rect.left(), rect.right(), grid.sizeX()),
            index(float(point.y()), rect.top(), rect.bottom(), grid.sizeY())};
}

} // namespace

QColor ColorScale::operator()(double value) const
{
    // Class indices such as stand ids may have more digits than a float.
    if (Colors::isClassScheme(type))
        return Colors::paletteColor(Colors::classIndex(value), type);
    // Else every cell of a layer that holds one value alone would be white.
    if (float(min) == float(max) && !std::isnan(value))
        return Colors::singleValueColor(type);
    return Colors::colorFromValue(float(value), type, float(min), float(max));
}

bool MapCanvas::isShaded() const
{
    return options.shading && model.dem();
}

QColor MapCanvas::shaded(const QColor& color, const QPointF& point) const
{
    return options.shading ? Colors::shadeColor(color, point, model.dem()) : color;
}

bool MapCanvas::isClipped(const QPointF& point) const
{
    if (!options.clipToStands)
        return false;
    const HeightGridCell* cell = model.heightGrid().cellAt(point);
    return !cell || !cell->isInProjectArea();
}

const Species* MapCanvas::selectedSpecies() const
{
    return model.speciesSet() ? model.speciesSet()->species(options.speciesId) : nullptr;
}

ColorScale MapCanvas::scale(GridViewType type, double min, double max) const
{
    return legend.autoScale() ? ColorScale{type, min, max} : ColorScale{type, legend.minValue(), legend.maxValue()};
}

void MapCanvas::showInLegend(const ColorScale& scale, const QStringList& classNames)
{
    legend.setFactorLabels(classNames);
    legend.showPaintedRange(scale.type, float(scale.min), float(scale.max));
}

void MapCanvas::clear()
{
    painter.fillRect(viewport.screenRect(), Qt::white);
}

void MapCanvas::drawFrame(const QRectF& rect)
{
    painter.setPen(Qt::lightGray);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewport.toScreen(rect));
}

void MapCanvas::fillRect(const QRectF& rect, const QBrush& brush)
{
    painter.fillRect(viewport.toScreen(rect), brush);
}

void MapCanvas::fillRect(const QRectF& rect, const QColor& color)
{
    painter.fillRect(viewport.toScreen(rect), color);
}

void MapCanvas::forEachVisibleCell(const GridGeometry& grid, const std::function<void(const QPoint&)>& paintCell) const
{
    const QRect& screen = viewport.screenRect();
    const auto corner = [&](int x, int y) { return viewport.toScreen(grid.cellRect({x, y}).topLeft()); };
    const auto columns = visibleStrips(grid.sizeX(), screen.width(), [&](int x) { return corner(x, 0).x(); });
    const auto rows =
        visibleStrips(grid.sizeY(), screen.height(), [&](int y) { return screen.bottom() - corner(0, y).y(); });
    for (const int y : rows)
        for (const int x : columns)
            paintCell({x, y});
}

void MapCanvas::fillPixels(const FloatGrid& grid, const std::function<QColor(float)>& colorOf,
                           const PixelEffect& effect)
{
    QImage layer(viewport.screenRect().size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    std::vector<int> columns(layer.width());
    for (int x = 0; x < layer.width(); ++x)
        columns[x] = cellUnder(grid, viewport.toWorld({x, 0})).x();

    // Neighbouring pixels mostly lie over the same cell, and neighbouring lines over the same row.
    std::vector<QColor> colors(columns.size());
    int coloredRow = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const int row = cellUnder(grid, viewport.toWorld({0, y})).y();
        if (row < 0)
            continue;
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (columns[x] < 0)
                continue;
            if (row != coloredRow) {
                const bool sameCell = x > 0 && columns[x] == columns[x - 1];
                colors[x] = sameCell ? colors[x - 1] : colorOf(grid.valueAtIndex(columns[x], row));
            }
            line[x] = (effect ? effect(colors[x], viewport.toWorld({x, y})) : colors[x]).rgb();
        }
        coloredRow = row;
    }
    painter.drawImage(0, 0, layer);
}
