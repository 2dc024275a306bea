#pragma once

#include "core/grid/grid_runner.h"

#include <QPointF>

class MapGrid;
class Model;
class ResourceUnit;
struct SaplingCell;

/// Walks the sapling cells of one stand, row by row from the south.
class SaplingCellRunner
{
public:
    /// A null `standGrid` stands for that of the model. A stand that the grid does not know has no cells.
    SaplingCellRunner(int standId, const MapGrid* standGrid);

    /// Null at the end.
    SaplingCell* next();

    ResourceUnit* ru() const { return m_unit; }                      ///< of the current cell
    QPointF currentCoord() const { return m_pixels.currentCoord(); } ///< the centre of the current cell, m

private:
    const Model& m_model;
    const MapGrid* m_standGrid;
    int m_standId;
    GridRunner<const float> m_pixels; ///< the light cells of the stand's bounding box
    ResourceUnit* m_unit = nullptr;
};
