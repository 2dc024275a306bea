/*
 * Builds the text that describes one point of the map. mapReadout() writes the coordinates and
 * asks shownValue() for the value, which picks the data source by the selected view and, for other
 * grids, by the kind of the paint item. An empty string travels back as the sign that there is
 * nothing to show, and the second line is then left out.
 */
#include "viewer/data/map_readout.h"

#include "core/grid/layered_grid.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "processes/regeneration/seed_dispersal.h"
#include "viewer/legend/colors.h"
#include "viewer/map/display_options.h"
#include "viewer/map/paint_item.h"

namespace {

template <class T>
QString valueAt(const Grid<T>* grid, const QPointF& point)
{
    // A missing grid is treated like a point outside the grid: both give T(), which is 0 for
    // numbers.
    const T* cell = grid ? grid->cellAt(point) : nullptr;
    return QString::number(cell ? *cell : T());
}

QString layerValue(const PaintItem& item, const QPointF& point)
{
    // In a class scheme the number only encodes a class, so it is converted to a class index and
    // shown as the label of that class. Other schemes show the number itself.
    const double value = item.layeredGrid->value(point, item.layerIndex);
    return Colors::isClassScheme(item.viewType)
               ? item.layeredGrid->labelvalue(Colors::classIndex(value), item.layerIndex)
               : QString::number(value);
}

QString itemValue(const PaintItem& item, const QPointF& point, const ModelController& controller)
{
    switch (item.kind) {
    case PaintItem::StandGrid:
        return valueAt(item.mapGrid ? &item.mapGrid->grid() : nullptr, point);
    case PaintItem::ValueGrid:
        return valueAt(item.floatGrid, point);
    case PaintItem::Layer:
        return layerValue(item, point);
    case PaintItem::HandlerLayer:
        return QString::number(controller.layerValueAt(item.handler, point, item.layerIndex));
    default:
        return {};
    }
}

QString dominantHeight(const Model& model, const QPointF& point, bool ofStems)
{
    const HeightGridCell* found = model.heightGrid().cellAt(point);
    // Outside the grid a default cell stands in, so the text keeps its form with a height and a
    // count.
    const HeightGridCell cell = found ? *found : HeightGridCell();
    return QString("%1m (N=%2)").arg(ofStems ? float(cell.maxTreeHeight) : cell.height).arg(cell.treeCount);
}

QString seedAvailability(const Model& model, const QPointF& point, const QString& speciesId)
{
    const Species* species = model.speciesSet() ? model.speciesSet()->species(speciesId) : nullptr;
    // The species set, the species and its seed dispersal may each be absent. The result is then
    // empty rather than 0, which would read as a point without seeds.
    return species && species->seedDispersal() ? valueAt(&species->seedDispersal()->seedMap(), point) : QString();
}

/// Empty when the view has no value to show.
QString shownValue(const QPointF& point, const ModelController& controller, const DisplayOptions& options,
                   const PaintItem& item, const FloatGrid* regeneration)
{
    using View = DisplayOptions::View;
    const Model& model = *controller.model();
    switch (options.view) {
    case View::OtherGrid:
        return itemValue(item, point, controller);
    case View::LightField:
    case View::Trees:
        // A value grid in the paint item takes precedence over the light grid, so that the number
        // matches what is painted.
        return valueAt(item.kind == PaintItem::ValueGrid && item.floatGrid ? item.floatGrid : &model.lightGrid(),
                       point);
    case View::DominantHeight:
        return dominantHeight(model, point, options.stemHeights);
    case View::Regeneration:
        return regeneration ? valueAt(regeneration, point) : QString();
    case View::Seeds:
        return seedAvailability(model, point, options.speciesId);
    default:
        return {};
    }
}

} // namespace

QString mapReadout(const QPointF& point, const ModelController& controller, const DisplayOptions& options,
                   const PaintItem& item, const FloatGrid* regeneration)
{
    const QString position = QString("%1 / %2").arg(point.x()).arg(point.y());
    const QString value = shownValue(point, controller, options, item, regeneration);
    return value.isEmpty() ? position : position + "\n " + value;
}
