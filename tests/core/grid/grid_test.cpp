/*
 * Checks grids of cells stored row by row, the runner that visits the cells of a rectangle, and
 * the layers that show a grid's cells as numbers. Many tests fill the cells with their own linear
 * index, so an expected value tells which cell was met: in a grid 5 wide, 7 is column 2 of row 1.
 */
#include "core/exception.h"
#include "core/grid/grid.h"
#include "core/grid/grid_runner.h"
#include "core/grid/layered_grid.h"

#include <gmock/gmock.h>

#include <numeric>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// 10 m cells that hold their own linear index.
Grid<int> numberedGrid(int sizeX, int sizeY)
{
    Grid<int> grid(10.f, sizeX, sizeY);
    std::iota(grid.begin(), grid.end(), 0);
    return grid;
}

template <class T>
std::vector<int> walk(GridRunner<T> runner)
{
    std::vector<int> cells;
    while (const int* cell = runner.next())
        cells.push_back(*cell);
    EXPECT_EQ(runner.next(), nullptr);
    return cells;
}

template <class Cells>
std::vector<int> valuesOf(const Cells& cells)
{
    std::vector<int> values;
    // Neighbours past the border come as null and are shown as -1, which no numbered cell holds.
    for (const int* cell : cells)
        values.push_back(cell ? *cell : -1);
    return values;
}

} // namespace

TEST(Grid, CoversItsRectangleAndLocatesPoints)
{
    const QRectF rect(-20, 100, 101, 100);
    FloatGrid grid(rect, 2.0);
    // The width of 101 needs 51 cells of 2, the last reaching past the rectangle, whose metric
    // size stays as given.
    EXPECT_EQ(QSize(grid.sizeX(), grid.sizeY()), QSize(51, 50));
    EXPECT_EQ(grid.metricRect(), rect);

    EXPECT_EQ(grid.indexAt({-15, 107}), QPoint(2, 3));
    // Indices are cut toward zero: x gives -0.95 and thus 0, though the point lies outside. An
    // index of 0 is therefore no proof of being inside; cellAt checks that.
    EXPECT_EQ(grid.indexAt({-21.9, 97}), QPoint(0, -1));
    EXPECT_EQ(grid.cellCenterPoint(2 + 3 * 51), QPointF(-15, 107));
    EXPECT_EQ(grid.cellRect({2, 3}), QRectF(-16, 106, 2, 2));
    EXPECT_EQ(grid.indexOf(&grid.valueAt(-15.f, 107.f)), QPoint(2, 3));
    EXPECT_EQ(grid.indexOf(grid.end()), QPoint(-1, -1));

    EXPECT_EQ(grid.cellAt({-20, 100}), grid.begin());
    for (const QPointF outside : {QPointF(81, 150), QPointF(0, 200), QPointF(-20.1, 150), QPointF(0, 99.9)})
        EXPECT_EQ(grid.cellAt(outside), nullptr);
}

TEST(Grid, KeepsItsValuesOnlyWhenItShrinksAtTheSameCellSize)
{
    Grid<int> grid = numberedGrid(5, 5);
    EXPECT_EQ(grid.metricRect(), QRectF(0, 0, 50, 50));
    grid.setup(10.f, 2, 2);
    // The first four values in storage order remain, not the corner of the old grid, which held 0,
    // 1, 5 and 6.
    EXPECT_THAT(std::vector(grid.begin(), grid.end()), ElementsAre(0, 1, 2, 3));
    grid.setup(20.f, 2, 1);
    EXPECT_THAT(std::vector(grid.begin(), grid.end()), ElementsAre(0, 0));
}

TEST(Grid, HasNoCellsAfterClearingOrAnImpossibleSetup)
{
    FloatGrid grid(2.f, 5, 4);
    grid.clear();
    grid.initialize(1.f);
    EXPECT_EQ(grid.sizeX(), 5);
    EXPECT_EQ(grid.max(), std::numeric_limits<float>::lowest());
    EXPECT_TRUE(FloatGrid(grid).isEmpty());

    for (const double width : {0.0, -10.0}) {
        ASSERT_TRUE(grid.setup(2.f, 5, 4));
        EXPECT_FALSE(grid.setup(QRectF(0, 0, width, 10), 2.0));
        EXPECT_EQ(grid.begin(), grid.end());
    }
    // 500000 by 500000 cells are more than an int can count.
    EXPECT_THROW(grid.setup(QRectF(0, 0, 1e6, 1e6), 2.0), IException);
}

TEST(Grid, CopiesKeepTheSizesOfACellSizeThatFloatCannotHold)
{
    Grid<int> grid(GridGeometry(QRectF(0, 0, 3 * 28.3, 2 * 28.3), 28.3f, 3, 2));
    std::iota(grid.begin(), grid.end(), 0);

    // The sizes must be copied, since dividing the rectangle by the rounded 28.3f may give another
    // count.
    EXPECT_EQ(Grid<int>(grid).valueAtIndex(2, 1), 5);
    EXPECT_EQ(grid.toDouble().valueAtIndex(2, 1), 5.0);
    EXPECT_EQ(FloatGrid(grid).count(), 6);
}

TEST(Grid, AveragesBlocksAndCountsMissingCellsAsZero)
{
    const Grid<double> grid = numberedGrid(3, 2).toDouble(); // rows 0 1 2 and 3 4 5
    const Grid<double> coarse = grid.averaged(2);
    EXPECT_EQ(coarse.cellsize(), 20.f);
    // The divisor is 4 even at the edge: 0 + 1 + 3 + 4 = 8, and 2 + 5 = 7 from two cells.
    EXPECT_THAT(std::vector(coarse.begin(), coarse.end()), ElementsAre(8 / 4.0, 7 / 4.0));
    const Grid<double> shifted = grid.averaged(2, 1, 1);
    EXPECT_THAT(std::vector(shifted.begin(), shifted.end()), ElementsAre(9 / 4.0, 0.0));
    EXPECT_EQ(grid.mean(), 2.5);
}

TEST(GridRunner, WalksRowByRowUpToTheFarCorner)
{
    const Grid<int> grid = numberedGrid(4, 3);
    EXPECT_EQ(walk(GridRunner(grid)).size(), 12u);
    EXPECT_THAT(walk(GridRunner(grid, QRectF(10, 10, 30, 20))), ElementsAre(5, 6, 7, 9, 10, 11));
    // A QRect of width 3 has its right edge at 2, and the far corner is excluded, so 2 by 2 cells
    // are visited.
    EXPECT_THAT(walk(GridRunner(grid, QRect(0, 0, 3, 3))), ElementsAre(0, 1, 4, 5));
    EXPECT_THAT(walk(GridRunner(grid, QRectF(10, 0, 10, 30))), ElementsAre(1, 5, 9));

    for (const QRectF& withoutCells : {QRectF(12, 0, 5, 30), QRectF(0, 12, 40, 5), QRectF()})
        EXPECT_THAT(walk(GridRunner(grid, withoutCells)), IsEmpty());
}

TEST(GridRunner, NeighboursEndAtTheRectangle)
{
    Grid<int> grid = numberedGrid(5, 5);
    GridRunner runner(grid, QRectF(10, 10, 30, 30));
    runner.next();
    EXPECT_EQ(runner.currentCoord(), QPointF(15, 15));
    EXPECT_THAT(valuesOf(runner.neighbours4()), ElementsAre(11, 7, -1, -1));
    runner.setPosition({2, 2});
    // The order is next row, next column, previous column, previous row, then the diagonals.
    EXPECT_THAT(valuesOf(runner.neighbours8()), ElementsAre(17, 13, 11, 7, 18, 16, 8, 6));
    runner.setPosition({3, 3});
    // Cell 23 exists in the grid but lies outside the rectangle, so it comes as null.
    EXPECT_THAT(valuesOf(runner.neighbours8()), ElementsAre(-1, -1, 17, 13, -1, -1, -1, 12));
}

TEST(LayeredGrid, ShowsEachLayerOfAGridThatIsSetUpLater)
{
    Grid<int> grid;
    const LayeredGrid<int> layers(grid, {{"plain", "", GridViewGray, [](int cell) { return cell; }},
                                         {"falling", "", GridViewHeat, [](int cell) { return 4 - 2 * cell; }}});
    // The layers refer to the grid, so they see cells assigned after their making.
    grid = numberedGrid(3, 2);

    const int falling = layers.indexOf("falling");
    EXPECT_EQ(layers.indexOf("absent"), -1);
    EXPECT_EQ(layers.value(QPointF(15, 15), falling), -4.0);
    EXPECT_EQ(layers.value(QPointF(30, 15), falling), 0.0);
    EXPECT_EQ(layers.copyGrid(falling).valueAt(QPointF(15, 5)), 2.0);

    double min = 0.0;
    double max = 0.0;
    layers.range(min, max, falling);
    // Cells run from 0 to 5, so the layer falls from 4 to 4 - 10 = -6.
    EXPECT_EQ(std::pair(min, max), std::pair(-6.0, 4.0));
}
