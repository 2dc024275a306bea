/*
 * Fits an elevation raster onto the 10 m cells of the model's height grid and derives slope,
 * aspect and hill shading from the result. Loading needs a current model with a height grid, since
 * the layout of the cells comes from there. A raster as fine as the grid or finer is sampled at
 * the cell centres, a coarser one is interpolated between its own centres. The three derived grids
 * are computed together at the first request and kept until the next load; they rest on
 * orientation(), which compares the four direct neighbours of a cell.
 */
#include "model/landscape/dem.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/gis_grid.h"
#include "model/model.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr float halfTurn = float(pi);

/// How brightly a slope (rise over run) with an aspect (degrees) is drawn, 0..1, lit from the north-west.
float hillShade(float slope, float aspect)
{
    constexpr float sunAzimuth = float(toRadians(315.0));
    constexpr float sunElevation = float(toRadians(45.0));
    const float sunEast = std::sin(sunAzimuth) * std::cos(sunElevation);
    const float sunNorth = std::cos(sunAzimuth) * std::cos(sunElevation);
    const float sunUp = std::sin(sunElevation);

    const float inclination = std::atan(slope);
    const float direction = aspect * halfTurn / 180.f;
    const float east = std::sin(direction) * std::cos(inclination);
    const float north = std::cos(direction) * std::cos(inclination);
    const float up = std::sin(inclination);
    // Both vectors have length 1, so their dot product lies in -1..1 and is shifted and halved
    // into 0..1. A slope of 1 with aspect 315 points straight at the sun and gives 1; the same
    // slope with aspect 135 gives 0.5.
    return (east * sunEast + north * sunNorth + up * sunUp + 1.f) * 0.5f;
}

} // namespace

bool DEM::loadFromFile(const QString& fileName)
{
    const Model* model = GlobalSettings::instance().model();
    if (!model)
        throw IException("DEM::create10mGrid: no valid model to retrieve height grid.");
    if (model->heightGrid().isEmpty())
        throw IException("GisGrid::create10mGrid: no valid height grid to copy grid size.");
    // The raster is read before anything is changed, so a file that cannot be loaded leaves the
    // present heights and derived grids as they were.
    GisGrid source;
    if (!source.loadFromFile(fileName))
        throw IException(QString("Unable to load DEM file %1").arg(fileName));

    // createSlopeGrid() does nothing while these grids have contents, so without clearing them the
    // slopes of the previous terrain would survive a reload.
    m_aspect.clear();
    m_slope.clear();
    m_view.clear();
    setup(model->heightGrid());
    // Neither sample() nor refine() writes to every cell; whatever they leave out keeps this
    // value.
    initialize(noHeight);
    // With cells of 10 m, a raster of 5 m is sampled and one of 50 m is refined in blocks of 5
    // cells, while 25 m leaves a remainder of 5 and is refused.
    if (source.cellSize() <= cellsize())
        sample(source, model->extent());
    else if (std::fmod(source.cellSize(), cellsize()) != 0.0)
        throw IException(QString("DEM: bilinear approximation: this requires a DEM with a resolution of a multiple of "
                                 "10. '%1' has cells of %2 m.")
                             .arg(fileName)
                             .arg(source.cellSize()));
    else
        refine(source, model->extent());

    qDebug() << "Loaded DEM from " << fileName;
    return true;
}

void DEM::sample(const GisGrid& source, const QRectF& projectArea)
{
    // Gaps in the raster are copied like heights, which marks them correctly only while the two
    // constants are equal.
    static_assert(GisGrid::missing == noHeight);
    for (int index = 0; index < count(); ++index) {
        const QPointF centre = cellCenterPoint(index);
        if (projectArea.contains(centre))
            valueAtIndex(index) = float(source.value(centre));
    }
}

/// Puts each height of a coarse raster into the cell under its centre, then fills the blocks between them.
void DEM::refine(const GisGrid& source, const QRectF& projectArea)
{
    qDebug() << "DEM: built-in bilinear interpolation from cell size" << source.cellSize();

    // Spans the cells that received a height. It stays empty if no centre falls into the project
    // area, and then the loops over the blocks do not run.
    QRect centres;
    for (int row = 0; row < source.rows(); ++row) {
        for (int col = 0; col < source.cols(); ++col) {
            const Vector3D centre = source.coord(col, row);
            const QPointF point(centre.x, centre.y);
            float* cell = projectArea.contains(point) ? cellAt(point) : nullptr;
            if (!cell)
                continue;
            const double height = source.value(col, row);
            *cell = source.isNoData(height) ? noHeight : float(height);
            centres |= QRect(indexAt(point), QSize(1, 1));
        }
    }

    // The upper limit keeps the conversion to int within range for a raster with enormous cells.
    const int blockSize = int(std::min<double>(source.cellSize() / cellsize(), count()));
    // The last block must still have its far corners on a centre: with centres in rows 2, 7 and 12
    // and blocks of 5, blocks start at 2 and 7. Cells beyond the outermost centres are not
    // extrapolated.
    for (int y = centres.top(); y <= centres.bottom() - blockSize; y += blockSize)
        for (int x = centres.left(); x <= centres.right() - blockSize; x += blockSize)
            interpolateBlock(x, y, blockSize);
}

void DEM::interpolateBlock(int x, int y, int blockSize)
{
    const float southWest = valueAtIndex(x, y);
    const float southEast = valueAtIndex(x + blockSize, y);
    const float northWest = valueAtIndex(x, y + blockSize);
    const float northEast = valueAtIndex(x + blockSize, y + blockSize);
    // One missing corner leaves the whole block unfilled; the corners that do have a height keep
    // it.
    if (southWest == noHeight || southEast == noHeight || northWest == noHeight || northEast == noHeight)
        return;

    const auto between = [blockSize](float from, float to, int step) {
        const float share = float(step) / float(blockSize);
        return (1.f - share) * from + share * to;
    };
    // The far row and column are left to the adjoining blocks, and the near corner is rewritten
    // with its own value, so the corners that later blocks read are unchanged. Between 100 and 110
    // in a block of 5, step 2 gives 104.
    for (int row = 0; row < blockSize; ++row)
        for (int col = 0; col < blockSize; ++col)
            valueAtIndex(x + col, y + row) =
                between(between(southWest, southEast, col), between(northWest, northEast, col), row);
}

float DEM::orientation(const QPointF& point, float& slope, float& aspect) const
{
    slope = 0.f;
    aspect = 0.f;
    const QPoint index = indexAt(point);
    const int x = index.x();
    const int y = index.y();
    // The outermost cells lack a neighbour on at least one side.
    if (x <= 0 || x >= sizeX() - 1 || y <= 0 || y >= sizeY() - 1)
        return 0.f;

    const float north = valueAtIndex(x, y + 1);
    const float south = valueAtIndex(x, y - 1);
    const float east = valueAtIndex(x + 1, y);
    const float west = valueAtIndex(x - 1, y);
    if (north > 0.f && south > 0.f && east > 0.f && west > 0.f) {
        // The differences span two cells. With 110 in the south, 90 in the north and equal heights
        // east and west, dy is 1 and dx 0: the slope is 1, and the angle of -90 becomes 360 and
        // wraps to 0, facing north.
        const float dy = (south - north) / (2.f * cellsize());
        const float dx = (east - west) / (2.f * cellsize());
        slope = std::sqrt(dx * dx + dy * dy);
        // On flat ground the negated zeros give an aspect of 270.
        aspect = std::fmod(std::atan2(-dy, -dx) * 180.f / halfTurn + 360.f + 90.f, 360.f);
    }
    return valueAtIndex(x, y);
}

void DEM::createSlopeGrid() const
{
    // The slope grid stands for all three, which are set up and filled together.
    if (!m_slope.isEmpty())
        return;
    m_slope.setup(*this);
    m_aspect.setup(*this);
    m_view.setup(*this);
    for (int index = 0; index < count(); ++index) {
        float& slope = m_slope.valueAtIndex(index);
        float& aspect = m_aspect.valueAtIndex(index);
        const float height = orientation(cellCenterPoint(index), slope, aspect);
        // orientation() returns 0 on the outermost cells and a negative height where data are
        // missing; both are drawn black.
        m_view.valueAtIndex(index) = height > 0.f ? hillShade(slope, aspect) : 0.f;
    }
}

const FloatGrid& DEM::slopeGrid() const
{
    createSlopeGrid();
    return m_slope;
}

const FloatGrid& DEM::aspectGrid() const
{
    createSlopeGrid();
    return m_aspect;
}

const FloatGrid& DEM::viewGrid() const
{
    createSlopeGrid();
    return m_view;
}
