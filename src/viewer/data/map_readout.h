#pragma once

#include "core/grid/grid.h"

#include <QString>

struct DisplayOptions;
class ModelController;
struct PaintItem;

/// The coordinates of a point and, on a second line, the value that the map shows there; 0 outside its grid. The model
/// must be set up. `regeneration` may be null.
QString mapReadout(const QPointF& point, const ModelController& controller, const DisplayOptions& options,
                   const PaintItem& item, const FloatGrid* regeneration);
