/*
 * Provides scripts with canopy roughness, crown cover and connected patches of a grid, as grids or
 * as text files. Crown cover takes two steps that share a grid: calculateCrownCover() projects the
 * crowns of the living trees, by default onto the model's light grid, and coveredArea() then
 * counts the covered cells in a rectangle. The light grid's former content is lost in this.
 * Patches are found by flood filling, and their ids and sizes stay in the object after the call.
 */
#include "scripting/analysis/spatial_analysis.h"

#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/grid/grid_runner.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/model.h"
#include "model/species/stamp.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/unit/resource_unit.h"
#include "scripting/script_grid.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

constexpr float coveredFrom = 0.5f; ///< the crown cover from which a 2 m cell counts as covered

void save(const QString& fileName, const GridText& grid)
{
    saveEsriAscii(GlobalSettings::instance().path(fileName), grid);
}

/// Spreads the area of a crown over the cells around the stem, as its reader stamp says.
void projectCrown(const Stamp& crown, const QPoint& stem, FloatGrid& cover)
{
    // Places the stamp so that its cell (offset, offset) lies on the stem.
    const QPoint corner = stem - QPoint(crown.offset(), crown.offset());
    // Near the border only the part of the crown on the grid is added. If nothing overlaps, the
    // rectangle is empty and the loops do not run.
    const QRect cells = QRect(corner, QSize(crown.width(), crown.width())) & QRect(0, 0, cover.sizeX(), cover.sizeY());
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x)
            cover.valueAtIndex(x, y) +=
                crown.value(x - corner.x(), y - corner.y()) * crown.crownArea() / float(lightCellArea);
}

/// The covered share of each resource unit's stockable area.
FloatGrid computeCrownCoverGrid(const Model& model)
{
    // Has to come first, since coveredArea() below reads the cover from the light grid.
    SpatialAnalysis::calculateCrownCover();
    FloatGrid shares(model.unitGrid());
    for (int i = 0; i < shares.count(); ++i) {
        const ResourceUnit* unit = model.unitGrid().valueAtIndex(i);
        if (unit && unit->stockableArea() > 0.0) {
            const double covered = SpatialAnalysis::coveredArea(model.lightGrid(), unit->boundingBox());
            // Capped because cells count in full and are not tested for being stockable: 1300
            // covered cells are 5200 m², more than a stockable area of 5000 m².
            shares.valueAtIndex(i) = float(std::min(covered / unit->stockableArea(), 1.0));
        }
    }
    return shares;
}

/// Gives `id` to the free positive cells that are connected with `start`, and returns them.
std::vector<QPoint> floodPatch(const Grid<double>& source, const QPoint& start, int id, Grid<int>& ids)
{
    constexpr QPoint steps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // Serves as queue and result at once: cells found are appended while the loop moves on. The
    // loop uses an index because push_back() may move the elements.
    std::vector<QPoint> patch{start};
    ids.valueAtIndex(start) = id;
    for (std::size_t i = 0; i < patch.size(); ++i) {
        for (const QPoint& step : steps) {
            const QPoint cell = patch[i] + step;
            // Only cells with id 0 are free, and a cell gets its id when it is queued, so none
            // enters twice. Diagonal contact is enough to join cells.
            if (source.isIndexValid(cell) && source.valueAtIndex(cell) > 0.0 && ids.valueAtIndex(cell) == 0) {
                ids.valueAtIndex(cell) = id;
                patch.push_back(cell);
            }
        }
    }
    return patch;
}

} // namespace

void SpatialAnalysis::saveRumpleGrid(const QString& fileName)
{
    guarded([&] {
        if (!landscapeFor("saveRumpleGrid"))
            return;
        // Uses the result of this year if there is one, so changes to the canopy since then do not
        // show in the file.
        m_rumple.value();
        save(fileName, m_rumple.grid());
    });
}

// Needs a model, which callers have to check. A grid passed in must have the cell layout of the
// light grid, as stems are placed by their cell index; its values are overwritten. Trees without a
// reader stamp add nothing.
void SpatialAnalysis::calculateCrownCover(FloatGrid* grid)
{
    Model& model = *GlobalSettings::instance().model();
    FloatGrid& cover = grid ? *grid : model.lightGrid();
    cover.initialize(0.f);
    LandscapeTreeIterator trees(model);
    while (const Tree* tree = trees.nextLiving())
        if (tree->stamp && tree->stamp->reader())
            projectCrown(*tree->stamp->reader(), tree->positionIndex, cover);
}

// Counts whole cells: covers of 0.5, 0.9 and 0.49 make two covered cells, or 8 m². The project
// area is looked up in the coarser height cell that contains the light cell. A rectangle off the
// grid gives 0.
double SpatialAnalysis::coveredArea(const FloatGrid& crownCover, const QRectF& rect)
{
    const QRectF onGrid = rect & crownCover.metricRect();
    if (!onGrid.isValid() || !crownCover.coordValid(onGrid.topLeft()))
        return 0.0;
    const HeightGrid& heights = GlobalSettings::instance().model()->heightGrid();
    int cells = 0;
    GridRunner runner(crownCover, onGrid);
    while (const float* cover = runner.next())
        if (*cover >= coveredFrom && heights.valueAtIndex(heightCellOf(runner.currentIndex())).isInProjectArea())
            ++cells;
    return cells * lightCellArea;
}

void SpatialAnalysis::saveCrownCoverGrid(const QString& fileName) const
{
    guarded([&] {
        if (const Model* model = landscapeFor("saveCrownCoverGrid"))
            save(fileName, computeCrownCoverGrid(*model));
    });
}

// Unlike the variant by resource unit, this relates the cover to the full area of each reference
// cell, whether stockable or not.
void SpatialAnalysis::saveCrownCoverGrid(const QString& fileName, const QJSValue& grid) const
{
    const ScriptGrid* reference = ScriptGrid::from(grid);
    if (!reference || !reference->isValid()) {
        qWarning() << "ERROR: saveCrownCoverGrid got invalid reference grid!";
        return;
    }
    const Model* model = landscapeFor("saveCrownCoverGrid");
    if (!model)
        return;
    guarded([&] {
        calculateCrownCover();
        // The copy supplies only the geometry, as each value is replaced below. A 10 m cell with
        // 15 covered light cells gets 60 / 100 = 0.6.
        Grid<double> shares(*reference->grid());
        const double cellArea = square<double>(shares.cellsize());
        for (int i = 0; i < shares.count(); ++i) {
            const double covered = coveredArea(model->lightGrid(), shares.cellRect(shares.indexOf(i)));
            shares.valueAtIndex(i) = std::min(covered / cellArea, 1.0);
        }
        save(fileName, shares);
    });
}

// Ids run from 1 without gaps, and patch k has its size at index k - 1 of the result. With a
// minimum of 5, patches of 12, 3 and 40 cells in scan order yield the sizes 12 and 40 and the ids
// 1 and 2.
QList<int> SpatialAnalysis::extractPatches(const Grid<double>& source, int minSize, const QString& fileName)
{
    constexpr int dropped = -1;
    m_patchGrid.setup(source);
    QList<int> sizes;
    int validCells = 0;
    int droppedPatches = 0;
    for (int i = 0; i < source.count(); ++i) {
        // Written as a negation so that NaN is skipped along with zero and negative values.
        if (!(source.valueAtIndex(i) > 0.0) || m_patchGrid.valueAtIndex(i) != 0)
            continue;
        // The id is only taken for good once the size is added; after a dropped patch the next one
        // gets the same number.
        const std::vector<QPoint> patch = floodPatch(source, source.indexOf(i), sizes.size() + 1, m_patchGrid);
        if (const int size = int(patch.size()); size >= minSize) {
            sizes << size;
            validCells += size;
        } else {
            for (const QPoint& cell : patch)
                m_patchGrid.valueAtIndex(cell) = dropped;
            ++droppedPatches;
        }
    }
    // Once the scan is over, dropped patches become background.
    std::replace(m_patchGrid.begin(), m_patchGrid.end(), dropped, 0);

    qDebug() << "extractPatches: found" << sizes.size() << "patches, total valid pixels:" << validCells << "skipped"
             << droppedPatches;
    if (!fileName.isEmpty()) {
        const QString path = GlobalSettings::instance().path(fileName);
        saveEsriAscii(path, m_patchGrid);
        qDebug() << "extractPatches: save to file:" << path;
    }
    return sizes;
}

QJSValue SpatialAnalysis::patches(const QJSValue& grid, const QJSValue& min_size)
{
    return guarded([&]() -> QJSValue {
        const int smallest =
            ScriptCall("SpatialAnalysis.patches").wholeNumber(min_size, "the smallest patch (cells)", 0);
        const ScriptGrid* source = ScriptGrid::from(grid);
        // Returning here leaves the patch grid and the sizes of an earlier call in place.
        if (!source || !source->isValid()) {
            qWarning() << "SpatialAnalysis.patches: the first argument is no grid with cells; no patches are found.";
            return {};
        }
        m_patchSizes = extractPatches(*source->grid(), smallest);
        // The script receives a converted copy, so changes to it do not reach m_patchGrid.
        return ScriptGrid::wrapGrid(m_patchGrid.toDouble(), "patch");
    });
}
