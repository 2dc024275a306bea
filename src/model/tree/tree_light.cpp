// The competition for light: every tree enters the height grid, stamps its shade onto the light grid and then reads
// what the others have left to it.

#include "model/tree/tree.h"

#include "model/landscape/height_grid.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/tree/dominant_heights.h"
#include "model/tree/shading.h"
#include "model/unit/resource_unit.h"

#include <QDebug>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

/// The ordinary landscape, in which every light cell is where its index says.
struct Plane
{
    QPoint wrap(const QPoint& cell) const { return cell; }
};

/// The hectare around a light cell, with its opposite sides joined.
class Torus
{
public:
    Torus(const FloatGrid& lightGrid, const QPoint& cell) : m_corner(lightGrid.indexAt(QPointF(0.0, 0.0)))
    {
        m_shift = cell - wrap(cell);
        m_corner += m_shift;
    }

    QPoint wrap(const QPoint& cell) const
    {
        const QPoint fromCorner = cell - m_corner;
        return m_corner +
               QPoint(floorMod(fromCorner.x(), lightCellsPerUnit), floorMod(fromCorner.y(), lightCellsPerUnit));
    }
    QRect cells() const { return {m_corner, QSize(lightCellsPerUnit, lightCellsPerUnit)}; }
    /// From the south-western hectare of the landscape to this one.
    QPoint shift() const { return m_shift; }

private:
    QPoint m_corner;
    QPoint m_shift;
};

/// The light cells that a stamp covers around a stem.
QRect footprint(const Stamp& stamp, const QPoint& stem)
{
    return {stem - QPoint(stamp.offset(), stamp.offset()), QSize(stamp.width(), stamp.width())};
}

bool liesOn(const FloatGrid& lightGrid, const QRect& cells)
{
    return lightGrid.isIndexValid(cells.topLeft()) && lightGrid.isIndexValid(cells.bottomRight());
}

/// A tree stamps only if the grid has a row and a column to spare beyond its stamp.
bool hasRoomToStamp(const FloatGrid& lightGrid, const QRect& cells)
{
    return liesOn(lightGrid, cells.adjusted(0, 0, 1, 1));
}

/// Enters the tree in its own height cell, and raises the four neighbours where its crown reaches into them.
template <class Space>
void enterHeight(const Tree& tree, const Space& space, HeightGrid& heightGrid)
{
    heightGrid.valueAtIndex(heightCellOf(tree.positionIndex)).addTree(tree.height);
    if (!tree.stamp)
        return;

    const auto raise = [&](int east, int north) {
        const QPoint lightCell = space.wrap(tree.positionIndex + QPoint(east, north) * lightCellsPerHeightCell);
        if (heightGrid.isIndexValid(heightCellOf(lightCell)))
            heightGrid.valueAtIndex(heightCellOf(lightCell)).raiseTo(tree.height);
    };
    const int crownCells = tree.stamp->reader()->offset();
    const int x = tree.positionIndex.x() % lightCellsPerHeightCell;
    const int y = tree.positionIndex.y() % lightCellsPerHeightCell;
    if (x - crownCells < 0)
        raise(-1, 0);
    if (x + crownCells >= lightCellsPerHeightCell)
        raise(1, 0);
    if (y - crownCells < 0)
        raise(0, -1);
    if (y + crownCells >= lightCellsPerHeightCell)
        raise(0, 1);
}

/// Lays the part of the tree's stamp that begins at `stampCell` onto `lightCells`.
void shade(const Tree& tree, const QPoint& stampCell, const QRect& lightCells, const DominantHeights& canopy,
           FloatGrid& lightGrid)
{
    const Stamp& stamp = *tree.stamp;
    const int first = stampCell.x() + stampCell.y() * stamp.size();
    applyShade({tree.height, tree.opacity},
               {lightCells.width(), lightCells.height(), stamp.data() + first, stamp.distances() + first, stamp.size(),
                canopy.at(lightCells.topLeft()), canopy.stride(), &lightGrid.valueAtIndex(lightCells.topLeft()),
                lightGrid.sizeX()});
}

/// Sums up `weigh(weight, light, heightCell)` over the cells of the tree's reader stamp, where `light` is what the cell
/// would get without the tree's own shade.
template <class Space, class Weigh>
float sumOverCrown(const Tree& tree, const Space& space, const FloatGrid& lightGrid, const HeightGrid& heightGrid,
                   const Weigh& weigh)
{
    const Stamp& stamp = *tree.stamp;
    const Stamp& reader = *stamp.reader();
    const Crown crown{tree.height, tree.opacity};
    const QPoint corner = footprint(reader, tree.positionIndex).topLeft();
    const int margin = stamp.offset() - reader.offset();

    double sum = 0.0;
    for (int y = 0; y < reader.width(); ++y) {
        const int stampRow = (y + margin) * stamp.size() + margin;
        for (int x = 0; x < reader.width(); ++x) {
            const QPoint cell = space.wrap(corner + QPoint(x, y));
            const HeightGridCell& heightCell = heightGrid.valueAtIndex(heightCellOf(cell));
            const float ownShade =
                shadingFactor(crown, stamp.data()[stampRow + x], stamp.distances()[stampRow + x], heightCell.height);
            sum += weigh(reader.value(x, y), lightGrid.valueAtIndex(cell) / ownShade, heightCell);
        }
    }
    return float(sum);
}

/// The light grid holds the light at the top of the canopy; a tree that stays below it gets less.
float correctedForHeight(const Tree& tree, float light, const HeightGrid& heightGrid)
{
    const float relativeHeight = tree.height / heightGrid.valueAtIndex(heightCellOf(tree.positionIndex)).height;
    return relativeHeight < 1.f ? float(tree.species->speciesSet().lriCorrection(light, relativeHeight)) : light;
}

} // namespace

void Tree::updateHeightGrid() const
{
    enterHeight(*this, Plane(), *s_heightGrid);
}

void Tree::updateHeightGridTorus() const
{
    enterHeight(*this, Torus(*s_lightGrid, positionIndex), *s_heightGrid);
}

void Tree::applyLIP(const DominantHeights& canopy) const
{
    if (!stamp)
        return;
    const QRect cells = footprint(*stamp, positionIndex);
    if (hasRoomToStamp(*s_lightGrid, cells))
        shade(*this, {0, 0}, cells, canopy, *s_lightGrid);
}

/// The stamp is cut wherever it crosses a side of the hectare, and the pieces are laid one by one.
void Tree::applyLIPTorus(const DominantHeights& canopy) const
{
    if (!stamp)
        return;
    const Torus torus(*s_lightGrid, positionIndex);
    const QRect cells = footprint(*stamp, positionIndex);
    if (!hasRoomToStamp(*s_lightGrid, cells.translated(-torus.shift())) || !liesOn(*s_lightGrid, torus.cells()))
        return;

    QRect piece;
    for (int y = 0; y < cells.height(); y += piece.height()) {
        for (int x = 0; x < cells.width(); x += piece.width()) {
            const QSize rest = cells.size() - QSize(x, y);
            piece = QRect(torus.wrap(cells.topLeft() + QPoint(x, y)), rest) & torus.cells();
            shade(*this, {x, y}, piece, canopy, *s_lightGrid);
        }
    }
}

void Tree::readLIF()
{
    if (!stamp || !liesOn(*s_lightGrid, footprint(*stamp->reader(), positionIndex)))
        return;
    const auto weigh = [](float weight, float light, const HeightGridCell& heightCell) {
        constexpr float lightInForestOutside = 0.1f;
        return weight * (heightCell.isForestOutside() ? light * lightInForestOutside : light);
    };
    const float light = sumOverCrown(*this, Plane(), *s_lightGrid, *s_heightGrid, weigh);
    setLightResourceIndex(correctedForHeight(*this, light, *s_heightGrid));
}

void Tree::readLIFTorus()
{
    const Torus torus(*s_lightGrid, positionIndex);
    if (!stamp || !liesOn(*s_lightGrid, torus.cells()))
        return;
    const auto weigh = [this](float weight, float light, const HeightGridCell&) {
        const float weighted = weight * light;
        if (weighted > 1.f)
            qDebug() << "LIFTorus: value>1: " << weighted << " Tree: " << species->id() << ", dbh: " << dbh;
        return weighted;
    };
    float light = sumOverCrown(*this, torus, *s_lightGrid, *s_heightGrid, weigh);
    light = correctedForHeight(*this, light, *s_heightGrid);
    if (std::isnan(light)) {
        qDebug() << "LRI invalid (nan)!" << id;
        light = 0.f;
    }
    setLightResourceIndex(light);
}

void Tree::setLightResourceIndex(float light)
{
    lightResourceIndex = std::min(light, 1.f);
    resourceUnit->addLeafArea(leafArea, lightResourceIndex);
}

double Tree::scaledLightResourceIndex() const
{
    return limit(lightResourceIndex * resourceUnit->lriModifier(), 0.0, 1.0);
}

void Tree::calcLightResponse()
{
    lightResponse =
        float(species->speciesSet().lightResponse(scaledLightResourceIndex(), species->lightResponseClass()));
    resourceUnit->addLightResponse(leafArea, lightResponse);
}
