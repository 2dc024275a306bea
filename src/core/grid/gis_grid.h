#pragma once

#include "core/grid/esri_raster.h"
#include "core/grid/world_transformation.h"

#include <QPoint>
#include <QPointF>
#include <QString>

#include <optional>

/// A raster as its file gives it, in world coordinates, that tells which value lies under a point of the model.
/// Loaders keep one just long enough to resample it onto a grid of their own.
///
/// The class also keeps the process-wide link between model and world coordinates.
class GisGrid
{
public:
    /// What a query gives outside the raster and where it has no data.
    static constexpr double missing = -1.0;

    /// Reads an ESRI ASCII raster. False when the file is missing or empty; raises IException when it is malformed.
    bool loadFromFile(const QString& fileName, EsriRaster::Cells cells = EsriRaster::Cells::numbers);

    int cols() const { return m_raster.cells.sizeX(); }
    int rows() const { return m_raster.cells.sizeY(); }
    int dataSize() const { return m_raster.cells.count(); }
    double cellSize() const { return m_raster.cellSize; }
    QPointF origin() const { return m_raster.cells.metricRect().topLeft(); } ///< south-west corner in the world
    double noDataValue() const { return m_raster.noDataValue; }
    bool isNoData(double value) const;
    double minValue() const { return m_minValue; } ///< of the cells with data; 1e9 if there are none
    double maxValue() const { return m_maxValue; } ///< of the cells with data; -1e9 if there are none

    /// The cell as stored, even if it is the no-data value; `missing` outside the raster. Row 0 is the southern row.
    double value(int col, int row) const;
    /// The value under a point in model coordinates, or `missing`.
    double value(const QPointF& modelPoint) const;
    double value(double x, double y) const { return value(QPointF(x, y)); }
    /// Whether a point in model coordinates lies on a cell of the raster, whether that holds data or not.
    bool covers(const QPointF& modelPoint) const { return cellUnder(modelPoint).has_value(); }
    /// The centre of a cell in model coordinates.
    Vector3D coord(int col, int row) const;

    /// Set while a model is being set up, before any parallel work.
    static void setupGISTransformation(double offsetX, double offsetY, double offsetZ, double angleDegrees);
    static void modelToWorld(const Vector3D& model, Vector3D& world);
    static QPointF modelToWorld(const QPointF& model);
    static QPointF worldToModel(const QPointF& world);

private:
    static constexpr double rangeStart = 1e9;

    std::optional<QPoint> cellUnder(const QPointF& modelPoint) const;

    EsriRaster m_raster;
    double m_minValue = rangeStart;
    double m_maxValue = -rangeStart;
};
