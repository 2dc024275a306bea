#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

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

    ResourceUnit* ru() const { return m_unit; } ///< of the current cell
    QPointF currentCoord() const;               ///< the centre of the current cell, m

private:
    bool advance();

    const Model& m_model;
    const MapGrid* m_standGrid;
    int m_standId;
    QRect m_pixels; ///< the light cells of the stand's bounding box
    QPoint m_current;
    ResourceUnit* m_unit = nullptr;
};
