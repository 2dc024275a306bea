#pragma once

#include "core/grid/grid_view_type.h"

#include <QString>

template <class T>
class Grid;
class LayeredGridBase;
class MapGrid;
class QObject;

/// One thing that the "other grid" view can paint. It owns nothing that it points to.
struct PaintItem
{
    enum Kind {
        None = 0, ///< nothing has been chosen
        StandGrid = 1,
        ValueGrid = 2,
        Layer = 3,
        Nothing = 6, ///< what was chosen is gone: the last picture stays
        HandlerLayer = 9,
    };

    Kind kind = None;
    QString name = {}; ///< the legend's caption; a handler is asked for its layer by this name
    GridViewType viewType = GridViewRainbow;
    double minValue = 0.0;
    double maxValue = 1.0;
    bool rangeFromLayer = false; ///< paint a Layer over the range of its values instead

    const MapGrid* mapGrid = nullptr;
    const Grid<float>* floatGrid = nullptr;
    const LayeredGridBase* layeredGrid = nullptr;
    QObject* handler = nullptr; ///< computes its grid on demand, see ModelController::preparePaintGrid()
    int layerIndex = 0;         ///< in the layered grid, or among the names that the handler registered
};
