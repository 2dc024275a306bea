/*
 * Checks how a raster of stand numbers becomes an index from a stand to its area, cells, resource
 * units, neighbours and trees. The first test covers the geometry and the second the choice of
 * trees by a formula. The third covers what happens without a model, a file or an index.
 */
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "support/raised_message.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

TEST(MapGrid, IndexesTheStandsOfACoarserRaster)
{
    TestProject project;
    const Model& model = project.setWorld(200, 100).create();
    // The raster covers the world and 60 m around it. 7.9 is cut to stand 7, and the gap from y =
    // 40 to 80 becomes -1, which is not listed as a stand.
    const MapGrid map(project.writeRaster("map.asc", {-60, -60, 320, 220}, 20, [](double x, double y) {
        if (x < 140)
            return 7.9;
        return y < 40 ? 2.0 : (y < 80 ? -9999.0 : -2.0);
    }));

    EXPECT_THAT(map.standIds(), ElementsAre(-2, 2, 7));
    EXPECT_EQ(map.grid().valueAt(QPointF(-5, 50)), -1) << "the buffer belongs to no stand";
    EXPECT_EQ(map.area(7), 14000.0);
    EXPECT_EQ(map.boundingBox(2), QRectF(140, 0, 60, 40));
    // Stand 7 ends at x = 140, so it fills unit 0 and 40 of the 100 m of unit 1. The order is part
    // of the check.
    EXPECT_THAT(map.unitSharesOf(7), ElementsAre(Pair(model.ru(1), 0.4), Pair(model.ru(0), 1.0)));
    EXPECT_THAT(map.neighboursOf(2), UnorderedElementsAre(7, -1));

    const std::vector<int> cells = map.gridIndices(2);
    // 60 m by 40 m give 6 * 4 = 24 cells of 10 m, although the raster has cells of 20 m.
    ASSERT_EQ(cells.size(), 24u);
    EXPECT_EQ(map.grid().cellCenterPoint(cells.front()), QPointF(145, 5));
    EXPECT_EQ(map.grid().cellCenterPoint(cells.back()), QPointF(195, 35));

    EXPECT_EQ(map.area(-2), 1200.0);
    EXPECT_THAT(map.resourceUnits(-2), IsEmpty());
    EXPECT_TRUE(map.boundingBox(99).isNull());
    EXPECT_THAT(map.gridIndices(99), IsEmpty());
}

TEST(MapGrid, SelectsLivingTreesByAFormula)
{
    TestProject project;
    project.setStand({{"piab", 1000, 10, 30}}).setStandGrid([](double x, double) { return x < 50 ? 1 : 2; });
    const MapGrid& map = *project.create().standGrid();

    const std::vector<Tree*> western = map.trees(1);
    EXPECT_EQ(western.size() + map.trees(2).size(), 1000u);
    for (const Tree* tree : western)
        ASSERT_LT(tree->position().x(), 50.0);
    western.front()->setFlag(TreeDead);

    const int living = int(western.size()) - 1;
    std::vector<std::pair<Tree*, double>> list;
    EXPECT_EQ(map.loadTrees(1, list), living);
    EXPECT_EQ(map.loadTrees(1, list, "2"), living);
    EXPECT_EQ(map.loadTrees(1, list, "dbh>30"), 0);
    // The running sum grows by 1 per tree, so the condition holds for the first five.
    EXPECT_EQ(map.loadTrees(1, list, "incsum(1)<=5"), 5);
    // A value between 0 and 1 acts as a chance: of 500 trees about 125 are taken, and the margin
    // of 40 allows for the random draw.
    EXPECT_NEAR(map.loadTrees(1, list, "0.25"), living * 0.25, 40);
}

TEST(MapGrid, NeedsAFileAndAModel)
{
    TestProject project;
    const QString raster = project.writeRaster("map.asc", {0, 0, 100, 100}, 100, [](double, double) { return 1; });
    MapGrid map;
    EXPECT_EQ(raisedMessage([&] { map.loadFromFile(raster); }),
              "GisGrid::create10mGrid: no valid model to retrieve height grid.");

    project.create();
    EXPECT_FALSE(map.loadFromFile(project.path("absent.asc")));
    EXPECT_EQ(map.name(), "invalid");

    map.createEmptyGrid();
    EXPECT_FALSE(map.hasStand(0));
    // A stand is found only once the index is built. Stand 0 then covers the buffer too: 60 + 100
    // + 60 = 220 m.
    map.createIndex();
    EXPECT_EQ(map.area(0), 220.0 * 220.0);
}
