/*
 * Paints the grid chosen for the "other grid" view. paintItem selects the source by the kind of
 * the item or, for stand and value grids, by the pointer that is set; an item with neither paints
 * nothing. Layers of a LayeredGridBase are read through its virtual-looking interface in
 * paintLayer, while the other sources are plain grids and share paintGridCells. Both ways clear
 * the map, fill the visible cells and frame the grid.
 */
#include "core/grid/layered_grid.h"
#include "model/landscape/map_grid.h"
#include "model/model_controller.h"
#include "viewer/legend/colors.h"
#include "viewer/map/map_canvas.h"
#include "viewer/map/map_views.h"
#include "viewer/map/paint_item.h"

#include <algorithm>

namespace {

template <class T>
void paintGridCells(MapCanvas& canvas, const Grid<T>& grid, ColorScale scale, const QStringList& classNames = {})
{
    // This affects the legend alone, because ColorScale colours classes by their index and ignores
    // the limits.
    if (Colors::isClassScheme(scale.type))
        scale.min = 0.0;
    canvas.showInLegend(scale, classNames);
    canvas.clear();
    // The map is cleared before this test, so an empty grid gives a white map instead of the
    // previous picture.
    if (grid.isEmpty())
        return;
    canvas.forEachVisibleCell(grid, [&](const QPoint& cell) {
        canvas.fillRect(grid.cellRect(cell), canvas.shaded(scale(grid.valueAtIndex(cell)), grid.cellCenterPoint(cell)));
    });
    canvas.drawFrame(grid.metricRect());
}

void paintHandlerLayer(MapCanvas& canvas, const PaintItem& item, ModelController& controller)
{
    QStringList classNames;
    QStringList colors;
    // The handler's grid comes with its class names and colours, which are used only for the
    // custom view type. Without a grid the map is not cleared.
    const Grid<double>* grid = controller.preparePaintGrid(item.handler, item.name, classNames, colors);
    if (!grid)
        return;
    if (item.viewType == GridViewCustom) {
        canvas.legend.setColors(colors);
        // The number of colours is the upper limit: three colours give the range 0..3.
        paintGridCells(canvas, *grid, {GridViewCustom, 0.0, double(colors.size())}, classNames);
    } else {
        paintGridCells(canvas, *grid, canvas.scale(item.viewType, grid->min(), grid->max()));
    }
}

QStringList classNamesOfLayer(const LayeredGridBase& layers, int layer, double largestValue)
{
    QStringList names;
    // Names are listed from class 0 without gaps, so a largest index of 3 gives four names. The
    // cap keeps the list short when the values are large ids.
    const int lastClass = std::min(Colors::classIndex(largestValue), Colors::maxListedClasses - 1);
    for (int value = 0; value <= lastClass; ++value)
        names << layers.labelvalue(value, layer);
    return names;
}

void paintLayer(MapCanvas& canvas, const PaintItem& item)
{
    const LayeredGridBase& layers = *item.layeredGrid;
    const int layer = item.layerIndex;
    const bool hasClasses = Colors::isClassScheme(item.viewType);
    double smallest = 0.0;
    double largest = 0.0;
    // The layer is searched only if the result can matter: class names need the largest value, and
    // an automatic scale needs both. Otherwise canvas.scale ignores the zeros and takes the
    // legend's limits.
    if (hasClasses || canvas.legend.autoScale())
        layers.range(smallest, largest, layer);
    const ColorScale scale = item.rangeFromLayer ? canvas.scale(item.viewType, smallest, largest)
                                                 : canvas.scale(item.viewType, item.minValue, item.maxValue);

    canvas.clear();
    canvas.forEachVisibleCell(layers.geometry(), [&](const QPoint& cell) {
        const QRectF rect = layers.cellRect(cell);
        if (canvas.isClipped(rect.center()))
            canvas.fillRect(rect, QColor(Qt::white));
        else
            canvas.fillRect(rect, canvas.shaded(scale(layers.value(cell.x(), cell.y(), layer)), rect.center()));
    });
    canvas.drawFrame(layers.metricRect());

    canvas.legend.setCaption(layers.names()[layer].name, layers.names()[layer].description);
    canvas.showInLegend(scale, hasClasses ? classNamesOfLayer(layers, layer, largest) : QStringList());
}

} // namespace

void paintItem(MapCanvas& canvas, const PaintItem& item, ModelController& controller)
{
    if (item.kind == PaintItem::Layer) {
        paintLayer(canvas, item);
    } else if (item.kind == PaintItem::HandlerLayer) {
        canvas.legend.setCaption(item.name);
        paintHandlerLayer(canvas, item, controller);
    } else if (item.mapGrid) {
        canvas.legend.setCaption(item.name);
        // A stand grid keeps the limits of its item, whereas the value grid below goes through
        // canvas.scale and can follow the legend.
        paintGridCells(canvas, item.mapGrid->grid(), {item.viewType, item.minValue, item.maxValue});
    } else if (item.floatGrid) {
        canvas.legend.setCaption(item.name);
        paintGridCells(canvas, *item.floatGrid, canvas.scale(item.viewType, item.minValue, item.maxValue));
    }
}
