#pragma once

#include "viewer/map/display_options.h"
#include "viewer/map/regeneration_map.h"

class Colors;
class LayerRegistry;
struct MapCanvas;
class ModelController;
class QPainter;
struct Tree;
class Viewport;

/// Paints the map, a built-in view of the landscape or the chosen item of the layer registry, and fills the legend to
/// match. The main window owns the painter and all that it refers to. Painting raises nothing and opens no box.
class MapPainter
{
public:
    MapPainter(ModelController& controller, const LayerRegistry& layers, Viewport& viewport, Colors& legend)
        : m_controller(controller), m_layers(layers), m_viewport(viewport), m_legend(legend)
    {}

    /// Paints a paint area of the size of `area`. False when the request was skipped because the model is busy.
    /// `selected` may be null.
    bool repaintArea(QPainter& painter, const QRect& area, const DisplayOptions& options,
                     const Tree* selected = nullptr);

    /// Shows the whole landscape of a newly created model.
    void showModel(const QRect& area);
    /// Releases what belongs to the model, for when it is gone.
    void forgetModel() { m_regeneration = {}; }

    /// The regeneration layer as it was last painted; null if it has not been.
    const FloatGrid* regenerationGrid() const
    {
        return m_regeneration.grid().isEmpty() ? nullptr : &m_regeneration.grid();
    }

private:
    void paintView(QPainter& painter, const DisplayOptions& options, const Tree* selected);
    void paintWithoutModel(QPainter& painter);
    bool paintLandscape(MapCanvas& canvas);

    ModelController& m_controller;
    const LayerRegistry& m_layers;
    Viewport& m_viewport;
    Colors& m_legend;
    RegenerationMap m_regeneration;
};
