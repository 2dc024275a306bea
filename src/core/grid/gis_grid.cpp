/*
 * Loads a raster and answers queries on it in model coordinates. A point passes through the
 * transformation into world coordinates, and its distance from the raster's south-west corner,
 * divided by the cell size, gives column and row. The transformation is shared by the whole
 * process, so setting it anew changes the answers of grids already loaded.
 */
#include "core/grid/gis_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

WorldTransformation transformation;

} // namespace

// Starts from an empty grid, so that neither a missing file nor an exception leaves cells or the
// value range of an earlier raster behind.
bool GisGrid::loadFromFile(const QString& fileName, EsriRaster::Cells cells)
{
    *this = GisGrid();
    std::optional<EsriRaster> raster = EsriRaster::read(fileName, "GISGrid: unexpected end of file " + fileName, cells);
    if (!raster)
        return false;

    m_raster = std::move(*raster);
    for (const double cell : m_raster.cells) {
        // Without this test a no-data value such as -9999 would become the minimum.
        if (!isNoData(cell)) {
            m_minValue = std::min(m_minValue, cell);
            m_maxValue = std::max(m_maxValue, cell);
        }
    }
    return true;
}

bool GisGrid::isNoData(double value) const
{
    return value == noDataValue() || std::isnan(value);
}

double GisGrid::value(int col, int row) const
{
    return m_raster.cells.isIndexValid(col, row) ? m_raster.cells.valueAtIndex(col, row) : missing;
}

double GisGrid::value(const QPointF& modelPoint) const
{
    const std::optional<QPoint> cell = cellUnder(modelPoint);
    if (!cell)
        return missing;
    const double value = m_raster.cells.valueAtIndex(*cell);
    return isNoData(value) ? missing : value;
}

std::optional<QPoint> GisGrid::cellUnder(const QPointF& modelPoint) const
{
    const QPointF offset = modelToWorld(modelPoint) - origin();
    const double col = offset.x() / cellSize();
    const double row = offset.y() / cellSize();
    // Tested before the casts, which truncate toward zero: a column of -0.3 would become 0 and
    // count as inside. Written as a negation, the test also turns away NaN.
    if (!(col >= 0.0 && col < cols() && row >= 0.0 && row < rows()))
        return std::nullopt;
    return QPoint(int(col), int(row));
}

Vector3D GisGrid::coord(int col, int row) const
{
    return transformation.toModel(
        {origin().x() + (col + 0.5) * cellSize(), origin().y() + (row + 0.5) * cellSize(), 0.0});
}

void GisGrid::setupGISTransformation(double offsetX, double offsetY, double offsetZ, double angleDegrees)
{
    transformation = WorldTransformation({offsetX, offsetY, offsetZ}, angleDegrees);
}

void GisGrid::modelToWorld(const Vector3D& model, Vector3D& world)
{
    world = transformation.toWorld(model);
}

QPointF GisGrid::modelToWorld(const QPointF& model)
{
    const Vector3D world = transformation.toWorld({model.x(), model.y(), 0.0});
    return {world.x, world.y};
}

QPointF GisGrid::worldToModel(const QPointF& world)
{
    const Vector3D model = transformation.toModel({world.x(), world.y(), 0.0});
    return {model.x, model.y};
}
