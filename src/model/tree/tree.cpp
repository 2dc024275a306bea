/*
 * Hands out tree ids from one shared counter and derives a tree's masses, leaf area and opacity
 * from its size. setup() needs species, dbh and height to be set beforehand. setGrids() has to
 * come before setPosition() and position(), which convert between metres and cells through the
 * shared light grid.
 */
#include "model/tree/tree.h"

#include "core/constants.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid.h"
#include "core/parallel_runner.h"
#include "model/model_settings.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"

#include <QDebug>
#include <QRect>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

/// Wider than an id, so that it can stand past the largest one once that has been given.
std::int64_t nextId = 1;

constexpr std::int64_t largestId = std::numeric_limits<int>::max();

} // namespace

Tree::Tree() : id(ParallelRunner::inParallelTask() ? 0 : takeId()) {}

Tree::Tree(int givenId) : id(givenId)
{
    // Unlike takeId(), this does not throw once the ids are used up: the counter then rests at one
    // past largestId.
    if (!ParallelRunner::inParallelTask() && nextId <= largestId)
        ++nextId;
}

int Tree::takeId()
{
    if (nextId > largestId)
        throw IException(
            QString("No tree can get a new id: the ids are used up to %1, the largest that a tree can have.")
                .arg(largestId));
    return static_cast<int>(nextId++);
}

void Tree::resetStatistics()
{
    nextId = 1;
}

void Tree::reserveIdsUpTo(int usedId)
{
    // The counter never moves back here: at 8, reserving 5 changes nothing, while reserving 12
    // makes it 13. Widening before the addition keeps the largest int from overflowing.
    if (usedId >= nextId)
        nextId = std::int64_t{usedId} + 1;
}

bool Tree::isUnusedId(int id)
{
    return id >= nextId;
}

void Tree::setGrids(Grid<float>* lightGrid, Grid<HeightGridCell>* heightGrid)
{
    s_lightGrid = lightGrid;
    s_heightGrid = heightGrid;
}

void Tree::setup()
{
    // The negated comparison also rejects NaN, which fails both tests; asking for dbh <= 0 instead
    // would let it through.
    if (!(dbh > 0.f && height > 0.f) || std::isinf(dbh) || std::isinf(height))
        throw IException(
            QString("Error: trying to set up a tree with invalid dimensions: dbh: %1 height: %2 id: %3 RU-index: %4")
                .arg(dbh)
                .arg(height)
                .arg(id)
                .arg(resourceUnit->index()));
    stamp = species->stamp(dbh, height);
    if (!stamp)
        throw IException("Tree::setup() with invalid stamp!");

    foliageMass = float(species->biomassFoliage(dbh));
    coarseRootMass = float(species->biomassRoot(dbh));
    fineRootMass = float(foliageMass * species->finerootFoliageRatio());
    stemMass = float(species->biomassStem(dbh));
    branchMass = float(species->biomassBranch(dbh));
    reserve = float((1.0 + species->finerootFoliageRatio()) * foliageMass);
    dbhDelta = 0.1f;
    // The order matters: the opacity is computed from the leaf area set here.
    updateLeafArea();
    updateOpacity();
}

void Tree::updateLeafArea()
{
    leafArea = float(foliageMass * species->specificLeafArea());
}

/// After Beer and Lambert, with the leaves spread evenly over the crown's area.
void Tree::updateOpacity()
{
    const double extinction = ModelSettings::current().lightExtinctionCoefficientOpacity;
    // With an extinction of 0.5, 40 m² of leaves over a crown of 20 m² give 1 - exp(-1), about
    // 0.63; without leaves it is 0. The stamp must not be null.
    opacity = float(1.0 - std::exp(-extinction * leafArea / stamp->crownArea()));
}

void Tree::setPosition(const QPointF& point)
{
    positionIndex = s_lightGrid->indexAt(point);
}

QPointF Tree::position() const
{
    return s_lightGrid->cellCenterPoint(positionIndex);
}

bool Tree::standsOnOwnUnit() const
{
    // The rectangle ends one cell before offset + lightCellsPerUnit, so a cell on that line does
    // not count as the unit's own.
    return QRect(resourceUnit->cornerPointOffset(), QSize(lightCellsPerUnit, lightCellsPerUnit))
        .contains(positionIndex);
}

void Tree::setHeight(float newHeight)
{
    if (newHeight <= 0.f || newHeight > tallestPlausibleHeight)
        qWarning() << "trying to set tree height to invalid value:" << newHeight
                   << " for tree on RU:" << (resourceUnit ? resourceUnit->boundingBox() : QRectF());
    height = newHeight;
}

void Tree::setAge(int newAge, float treeHeight)
{
    age = newAge != 0 ? newAge : species->estimateAge(treeHeight);
}

double Tree::volume() const
{
    constexpr double squareMetresPerSquareCentimetre = 0.0001;
    // The factor converts dbh² from cm² to m²: 30 cm gives 900 * 0.0001 = 0.09.
    return species->volumeFactor() * dbh * dbh * height * squareMetresPerSquareCentimetre;
}

double Tree::barkThickness() const
{
    return dbh * species->barkThickness();
}

float Tree::crownRadius() const
{
    return stamp ? stamp->crownRadius() : 0.f;
}

UnitSpecies& Tree::unitSpecies() const
{
    // The unit's list is addressed by species index, so it must have an entry at that place.
    return *resourceUnit->unitSpecies()[species->index()];
}

void Tree::dumpList(QVariantList& row) const
{
    const QPointF centre = position();
    row << id << species->id() << dbh << height << centre.x() << centre.y() << resourceUnit->index()
        << lightResourceIndex << stemMass << coarseRootMass << foliageMass << leafArea;
}

void Tree::writeDebugRow(int kind, const QVariantList& values) const
{
    DebugRow& row = GlobalSettings::instance().debugList(id, DebugOutputType(kind));
    dumpList(row);
    row << values;
}
