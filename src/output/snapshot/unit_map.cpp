/*
 * Finds for each resource unit of a snapshot the unit of the present model that takes its data. A
 * raster beside the snapshot holds the saved indices by location, so a project with another extent
 * can still load it if the two grids of units line up. Without a readable raster, equal indices
 * are taken to mean the same unit.
 */
#include "output/snapshot/unit_map.h"

#include "core/exception.h"
#include "core/grid/gis_grid.h"
#include "core/grid/grid_io.h"
#include "core/numeric.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"

#include <QDebug>
#include <QFileInfo>

#include <cmath>

namespace {

// `remainder` measures to the nearest multiple on either side: with units of 100 m, 299.9995 gives
// -0.0005 and passes, where a plain modulo would give 99.9995.
bool isOnUnitCorner(const QPointF& point)
{
    constexpr double tolerance = 0.001; // m
    return std::abs(std::remainder(point.x(), unitSize)) <= tolerance &&
           std::abs(std::remainder(point.y(), unitSize)) <= tolerance;
}

IException misalignedError(const QString& snapshotFileName, const QPointF& rasterOrigin)
{
    const QPointF location = GisGrid::modelToWorld(QPointF(0.0, 0.0));
    return IException(
        QString("Loading of the snapshot '%1' failed: The offset from the current location of the project "
                "(%4/%5) is not a multiple of the resource unit size (100m) relative to grid of the "
                "snapshot (origin-x: %2, origin-y: %3).")
            .arg(snapshotFileName, QString::number(rasterOrigin.x()), QString::number(rasterOrigin.y()),
                 QString::number(location.x()), QString::number(location.y())));
}

} // namespace

// Only the last suffix is replaced: 'run.1.sqlite' leads to 'run.1.asc' in the same directory.
QString unitRasterFileName(const QString& snapshotFileName)
{
    const QFileInfo snapshot(snapshotFileName);
    return snapshot.absolutePath() + '/' + snapshot.completeBaseName() + ".asc";
}

// Cells without a unit get -1, which byLocation() skips as it does any negative value.
QString unitRasterText(const Model& model)
{
    return gridToEsriAscii({model.unitGrid(), [](const ResourceUnit* unit) { return unit ? unit->index() : -1; }});
}

UnitMap UnitMap::byIndex(const Model& model)
{
    UnitMap map;
    for (ResourceUnit* unit : model.units())
        map.m_units[unit->index()] = unit;
    return map;
}

UnitMap UnitMap::byLocation(const Model& model, const QString& snapshotFileName)
{
    const QString rasterFileName = unitRasterFileName(snapshotFileName);
    GisGrid raster;
    if (!raster.loadFromFile(rasterFileName, EsriRaster::Cells::ids)) {
        qDebug() << "loading of snapshot: not a valid grid file (containing resource unit inidices) expected at:"
                 << rasterFileName;
        qDebug() << "assuming the same size of the project area as for the saved snapshot.";
        return byIndex(model);
    }

    // The raster's rows and columns follow the axes of the model, also in a rotated world.
    const QPointF origin = GisGrid::worldToModel(raster.origin());
    if (!isOnUnitCorner(origin))
        throw misalignedError(snapshotFileName, raster.origin());

    UnitMap map;
    for (ResourceUnit* unit : model.units()) {
        // The centre lies half a cell from every edge, so rounding cannot tip it into a neighbour:
        // centre (250, 150) with origin (100, 0) gives (1.5, 1.5), cell (1, 1). `floor` turns -0.5
        // into -1, where the cast alone would give column 0.
        const QPointF cell = (unit->boundingBox().center() - origin) / unitSize;
        const auto savedIndex = static_cast<int>(
            raster.value(static_cast<int>(std::floor(cell.x())), static_cast<int>(std::floor(cell.y()))));
        if (savedIndex >= 0)
            map.m_units[savedIndex] = unit;
    }
    return map;
}

ResourceUnit* UnitMap::unitFor(int savedIndex) const
{
    const auto found = m_units.find(savedIndex);
    return found != m_units.end() ? found->second : nullptr;
}

// Keeps the cell's position within its unit but moves it to `unit`. With n cells per side, an
// offset of -1 becomes n - 1 and one of n becomes 0; a cell already inside stays.
QPoint lightCellIn(const ResourceUnit& unit, const QPoint& savedCell)
{
    const QPoint offset = savedCell - unit.cornerPointOffset();
    return unit.cornerPointOffset() +
           QPoint(floorMod(offset.x(), lightCellsPerUnit), floorMod(offset.y(), lightCellsPerUnit));
}
