#pragma once

#include "core/grid/grid_view_type.h"

#include <QPointF>
#include <QStringList>
#include <QVariantMap>

#include <vector>

template <class T>
class Grid;
class LayeredGridBase;
class MapGrid;
class QObject;

/// All that the simulation asks of the desktop viewer. This base class is what the console program has: it does
/// nothing. The viewer installs its own implementation for as long as its window exists.
///
/// Only the image operations may be called from a parallel task.
class ViewerInterface
{
public:
    virtual ~ViewerInterface() = default;

    static ViewerInterface& current();

    /// Makes `viewer` the current one; null goes back to none. The caller keeps ownership.
    static void install(ViewerInterface* viewer);

    static bool isPresent();

    virtual void showMessage(const QString& /*message*/) {}
    /// While `buffer` is set, log lines are collected instead of being shown one by one.
    virtual void bufferedLog(bool /*buffer*/) {}
    /// Offers script calls (the keys) with their descriptions (the values) as links.
    virtual void setUIshortcuts(const QVariantMap& /*shortcuts*/) {}

    // Layers. Nothing is owned by the viewer: whoever hands something over withdraws it before freeing it.
    virtual void paintGrid(const Grid<float>* /*grid*/, const QString& /*name*/, GridViewType, double /*minValue*/,
                           double /*maxValue*/)
    {}
    virtual void paintMap(const MapGrid* /*map*/, double /*minValue*/, double /*maxValue*/) {}
    virtual void withdrawMap(const MapGrid* /*map*/) {}
    virtual void addLayers(const LayeredGridBase* /*layers*/, const QString& /*name*/) {}
    virtual void removeLayers(const LayeredGridBase* /*layers*/) {}
    virtual void addPaintLayers(QObject* /*handler*/, const QStringList& /*names*/, const std::vector<GridViewType>&) {}
    virtual void removePaintLayers(QObject* /*handler*/) {}

    // The map view.
    virtual void repaint() {}
    virtual void setViewport(const QPointF& /*centre*/, double /*pixelsPerMetre*/) {}
    /// Applies the display options that a script gave.
    virtual void setViewOptions(const QVariantMap& /*options*/) {}
    /// False when the picture could not be written.
    virtual bool saveScreenshot(const QString& /*fileName*/) { return true; }

    // Images, which need Qt's GUI library.
    /// Fills `grid` with the brightness (0..1) of a picture. Raises IException when that fails, as it does here.
    virtual void loadImage(Grid<float>& grid, const QString& fileName);
    /// Writes `grid` as a grey-scale picture from black (`minValue`) to white (`maxValue`).
    virtual void saveImage(const Grid<float>& /*grid*/, double /*minValue*/, double /*maxValue*/,
                           const QString& /*fileName*/)
    {}
};
