/*
 * Exercises the grid classes by hand: cell runners over rectangles, stand maps, an elevation
 * model, the rumple index and the arithmetic between fine and coarse grids. Results go to the
 * debug log, to a scratch file or onto the map, and the expected figures in the captions are there
 * for the reader to compare. The elevation model stays in the session, so the first call of its
 * test loads it and later calls paint from it. Painting and withdrawing share one table of
 * entries, which keeps their names and ranges alike.
 */
#include "core/debug_timer.h"
#include "core/grid/grid_io.h"
#include "core/grid/grid_runner.h"
#include "core/viewer_interface.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/unit/resource_unit.h"
#include "scripting/analysis/rumple_index.h"
#include "viewer/developer/developer_session.h"
#include "viewer/developer/routines.h"

#include <QDebug>
#include <QInputDialog>

#include <array>
#include <numeric>
#include <vector>

namespace {

// Takes the runner by value and runs it to its end. The count is 0 when the first next() already
// fails.
template <class T>
int countCells(GridRunner<T> runner)
{
    int count = 0;
    while (runner.next())
        ++count;
    return count;
}

void listCells(GridRunner<const float> runner)
{
    // next() also moves onto the first cell, so it has to come before the index and the coordinate
    // are read.
    while (runner.next())
        qDebug() << runner.currentIndex() << runner.currentCoord();
}

void walkLightGrid(const Model& model)
{
    const FloatGrid& light = model.lightGrid();
    const QRectF square(10, 10, 10, 10);
    listCells({light, square});

    // The square ends at (20, 20), and a QRect built from two points includes the second one. As
    // the runner leaves out the last column and row, the cell at (20, 20) bounds this walk without
    // being visited.
    const QRect indices(light.indexAt(square.topLeft()), light.indexAt(square.bottomRight()));
    qDebug() << "index variables for rect" << indices.topLeft() << indices.bottomRight();
    qDebug() << "test index: rect" << indices;
    listCells({light, indices});

    for (const ResourceUnit* unit : model.units())
        qDebug() << "RU" << unit->boundingBox() << "n:" << countCells(GridRunner(light, unit->boundingBox()));
}

// One entry of the terrain menu. The grid pointer is not owned and holds good only while the DEM
// lives.
struct TerrainGrid
{
    QString name;
    const FloatGrid* grid;
    GridViewType viewType;
    double maxValue;
};

// The order has to match the numbers in the dialog of testElevationModel(): 0 is the height, for
// which the DEM itself serves as the grid, and 3 is the view grid.
std::array<TerrainGrid, 4> terrainGrids(const DEM& dem)
{
    return {{{"dem height", &dem, GridViewRainbow, 1000.0},
             {"slope", &dem.slopeGrid(), GridViewRainbow, 3.0},
             {"aspect", &dem.aspectGrid(), GridViewRainbow, 360.0},
             {"dem", &dem.viewGrid(), GridViewGray, 1.0}}};
}

void describeTerrain(const DEM& dem)
{
    qDebug() << "slope grid: avg max" << dem.slopeGrid().mean() << dem.slopeGrid().max();
    qDebug() << "aspect grid: avg max" << dem.aspectGrid().mean() << dem.aspectGrid().max();
    qDebug() << "view grid: avg max" << dem.viewGrid().mean() << dem.viewGrid().max();
    for (int y = 0; y <= 900; y += 100) {
        for (int x = 0; x <= 900; x += 100) {
            float slope = 0.f;
            float aspect = 0.f;
            // The height is the return value; slope and aspect come back through the last two
            // arguments.
            const float height = dem.orientation(QPointF(x, y), slope, aspect);
            qDebug() << "at point" << x << y << "height" << height << "slope" << slope << "aspect" << aspect;
        }
    }
}

template <class Summation>
void timeSummation(const char* caption, FloatGrid& coarse, const Summation& sumUp)
{
    // The summations add to what the cells hold, so each run has to start from zero. Clearing
    // comes before the clock starts and is not timed.
    coarse.initialize(0.f);
    const HiResTimer timer;
    sumUp();
    qDebug() << caption << coarse.mean() << "time (s):" << timer.elapsed();
}

} // namespace

void testGridRunner(DeveloperSession& session)
{
    FloatGrid grid(10.f, 5, 5);
    qDebug() << "runner all, expected: 25:" << countCells(GridRunner(grid));
    qDebug() << "loop expected: 25:" << grid.end() - grid.begin();
    // This rectangle runs from 0 to 5 both ways. Without its last column and row it covers 0 to 4,
    // which makes 5 x 5 = 25 cells.
    qDebug() << "runner rectangle, expected: 25:"
             << countCells(GridRunner(grid, QRect(QPoint(0, 0), QPoint(grid.sizeX(), grid.sizeY()))));
    qDebug() << "runner rectangle metric, expected: 25:" << countCells(GridRunner(grid, grid.metricRect()));

    // A runner leaves out the last column and row of its rectangle, which not all of these captions allow for.
    const std::pair<const char*, QRect> rectangles[] = {
        {"runner QRect(0,0,3,3), expected: 4:", QRect(0, 0, 3, 3)},
        {"runner QRect(0,0,1,1), expected: 1:", QRect(0, 0, 1, 1)},
        {"runner QRect(0,0,2,2), expected: 1:", QRect(0, 0, 2, 2)},
        {"runner QRect(QPoint(0,0), QPoint(3,3)), expected: 4:", QRect(QPoint(0, 0), QPoint(3, 3))},
        {"runner QRect(QPoint(0,0), QPoint(0,0)), expected: 1:", QRect(QPoint(0, 0), QPoint(0, 0))},
        {"runner QRect(QPoint(0,0), QPoint(1,1)), expected: 1:", QRect(QPoint(0, 0), QPoint(1, 1))},
    };
    // QRect(0, 0, 3, 3) gives a size and ends at index 2, so the runner covers 0 and 1 each way, 4
    // cells. The form with two points up to (1, 1) leaves just the cell (0, 0).
    for (const auto& [caption, rect] : rectangles)
        qDebug() << caption << countCells(GridRunner(grid, rect));

    // The checks above use a grid of their own and work without a model.
    if (session.controller.canRun())
        walkLightGrid(session.model());
}

void testStandMap(DeveloperSession& session)
{
    constexpr int standId = 127;
    require(session.controller.canRun(), "a model");
    const MapGrid map(inputFile("gis/test_stands.asc"));
    for (const ResourceUnit* unit : map.resourceUnits(standId))
        qDebug() << unit->index() << unit->boundingBox();
    qDebug() << "total bounding box" << map.boundingBox(standId);
    qDebug() << "has an area of" << map.area(standId);
    qDebug() << "neighbors of" << standId << "are" << map.neighboursOf(standId);
}

void testElevationModel(DeveloperSession& session)
{
    require(session.controller.canRun(), "a model");
    if (!session.dem) {
        session.dem = std::make_unique<DEM>(inputFile("gis/test_dem.asc"));
        describeTerrain(*session.dem);
        return;
    }
    const auto grids = terrainGrids(*session.dem);
    // A cancelled dialog returns the preset 4, which lies past the last entry, so nothing is
    // painted.
    const int choice = QInputDialog::getInt(session.window, "enter type",
                                            "Type to show: 0: dem, 1: slope, 2: aspect, 3: view, 4: exit", 4, 0, 4);
    if (choice < int(grids.size())) {
        const TerrainGrid& chosen = grids[choice];
        session.controller.paintGrid(chosen.grid, chosen.name, chosen.viewType, 0.0, chosen.maxValue);
    }
}

void withdrawElevationModel(DeveloperSession& session)
{
    // The entries are read from the DEM, so this has to run while the session still holds it.
    // Without a DEM there is nothing to withdraw.
    if (session.dem)
        for (const TerrainGrid& terrain : terrainGrids(*session.dem))
            ViewerInterface::current().paintGrid(nullptr, terrain.name, terrain.viewType, 0.0, terrain.maxValue);
}

void testRumpleIndex(DeveloperSession& session)
{
    require(session.controller.canRun(), "a model");
    RumpleIndex rumple;
    qDebug() << "rumple index test: " << rumple.value();
    const QString fileName = scratchFile("test_rumple.asc");
    saveEsriAscii(fileName, rumple.grid());
    qDebug() << "saved the rumple grid to" << fileName;
    qDebug() << "surface area test triangle" << RumpleIndex::testSurfaceArea();
}

void testCoarseIndices(DeveloperSession&)
{
    constexpr int factor = lightCellsPerHeightCell;
    FloatGrid fine(lightCellSize, 10000, 10000);
    FloatGrid coarse(heightCellSize, fine.sizeX() / factor, fine.sizeY() / factor);
    // The counter is an int that is converted on storing, so each cell holds its own index,
    // rounded to a float above 2^24 = 16777216.
    std::iota(fine.begin(), fine.end(), 0);

    const int columns = fine.sizeX();
    // Row and column of the fine cell are each divided by the factor, rounding down. With a factor
    // of 5, say, cell 120013 is row 12, column 13; that gives coarse row 2 and column 2, so index
    // 2 * 2000 + 2 = 4002.
    const auto byIndex = [&](int i) -> float& {
        return coarse.valueAtIndex(i / columns / factor * (columns / factor) + i % columns / factor);
    };
    // Finds the same coarse cell by way of the fine cell's centre point instead of by whole-number
    // arithmetic.
    const auto byPosition = [&](int i) -> float& { return coarse.valueAt(fine.cellCenterPoint(i)); };

    timeSummation("test average value (new):", coarse, [&] {
        int i = 0;
        for (const float cell : fine)
            byIndex(i++) += cell;
    });
    timeSummation("test average value (old):", coarse, [&] {
        for (int i = 0; i < fine.count(); ++i)
            byPosition(i) += fine.valueAtIndex(i);
    });
    // The coarse grid still holds the sums of the run by position. Values are compared here, not
    // addresses.
    int differences = 0;
    for (int i = 0; i < fine.count(); ++i)
        differences += byIndex(i) != byPosition(i);
    qDebug() << "test e:differenczes" << differences;
    // Differs from the first run only in reading the fine cells by index, not by iterator.
    timeSummation("test average value (square brackets):", coarse, [&] {
        for (int i = 0; i < fine.count(); ++i)
            byIndex(i) += fine.valueAtIndex(i);
    });
}
