/*
 * Runs scripts against the Map object and maps from the factory, and checks what the script gets
 * back as well as what the model's own stand grid holds afterwards. The steps of one
 * expectOutcomes call build on each other: a stand painted or a variable set in one step is still
 * there in the next. Areas come in m² on cells of 100 m², while copyPolygonFromRect answers in
 * hectares. One test installs a viewer to follow which map is on display.
 */
#include "core/viewer_interface.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "support/script_steps.h"
#include "support/test_project.h"

#include <QScopeGuard>
#include <gmock/gmock.h>

namespace {

/// Two hectares: stand 1 in the west, stand 2 in the east, and the easternmost 20 m outside the project area.
class MapGridWrapperTest : public testing::Test
{
protected:
    MapGridWrapperTest()
    {
        project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 100 ? 1 : x < 180 ? 2 : -1; });
        project.create();
    }

    const MapGrid& modelStands() { return *project.model().standGrid(); }

    TestProject project;
};

TEST_F(MapGridWrapperTest, PaintingChangesTheModelsStandGridUntilTheMapIsCleared)
{
    // Stand 3 takes 2 x 3 cells of 10 m, so 600 m² move from stand 1 to it. The step after the
    // half-evaluated formula shows that no cell was painted before the failure. Clearing leaves
    // 18000 m² when limited to the project area, which is 10000 + 8000.
    expectOutcomes({
        {"[Map.valid, Map.area(1), Map.area(2), Map.area(9)]", "1,10000,8000,0"},
        {"Map.createStand(3, 'x>0 and x<20 and y>0 and y<30', false); [Map.area(3), Map.area(1)]", "600,9400"},
        {"Map.createStand(4, 'x>(', false)", "error: Error: Map.createStand: the formula 'x>(' fails: "
                                             "Expression::parse: Error in: x>( : Unexpected end of m_expression."},
        // Type 9 is no curve of sigmoid(): the formula fails east of x = 100, after the cells to the west of it.
        {"try { Map.createStand(4, 'sigmoid(0.5, if(x > 100, 9, 0), 1, 1)', false) } catch (e) { e.message }",
         "Map.createStand: the formula 'sigmoid(0.5, if(x > 100, 9, 0), 1, 1)' fails: sigmoid-funktion: ungltiger "
         "kurventyp. erlaubt: 0..3"},
        {"Map.area(4)", "0"},
        {"Map.clearProjectArea(); Map.createMapIndex(); [Map.area(0), Map.area(1)]", "18000,0"},
        {"Map.clear(); Map.createMapIndex(); Map.area(0)", "70400"}, // with the buffer, 320 m x 220 m
        {"Factory.newMap().area(3)", "600"},
    });
    // Map was cleared by now, yet the model still has the painted stand: painting reaches the
    // model's grid, clearing does not.
    EXPECT_EQ(modelStands().area(3), 600);
    EXPECT_EQ(modelStands().grid().valueAt(QPointF(150, 50)), 2);
}

TEST_F(MapGridWrapperTest, AWrappedShapeComesInAgainAtTheOppositeEdges)
{
    // The shape spans 4 columns (x from -20 to 20) and 2 rows (y from -10 to 10), 8 cells in all.
    // The negative parts wrap to x = 180 to 200 and y = 90 to 100, so the corner rectangle holds 2
    // cells, 0.02 ha.
    expectOutcomes({{"Map.clear(); Map.createStand(5, 'x*x<400 and y*y<100', true); Map.area(5)", "800"},
                    // Only the cells in the north-eastern corner of the world:
                    {"Factory.newMap().copyPolygonFromRect(Map, 5, 6, 0, 0, 170, 70, 200, 100)", "0.02"}});
}

TEST_F(MapGridWrapperTest, PolygonsAreCopiedOntoTheProjectAreaOnly)
{
    // The source is 50 m x 50 m, hence 0.25 ha. Placed at (160, 80), only 20 m x 20 m fit before
    // stand 2 ends at x = 180 and the world at y = 100, hence 0.04. Area stays 0 until
    // createMapIndex, because copying does not renew the index.
    expectOutcomes({
        {"var g = new Grid(); g.create(25, 25, 2); g.apply('7')", "undefined"},
        {"Map.copyPolygonFromRect(g, 7, 8, 20, 20, 0, 0, 100, 100)", "0.25"},
        {"var before = Map.area(8); Map.createMapIndex(); [before, Map.area(8)]", "0,2500"},
        {"Map.copyPolygonFromRect(g, 7, 9, 160, 80, 0, 0, 1e30, 1e30)", "0.04"},
        {"Map.copyPolygonFromRect(g, 7, 9, 0, 0, 0, 0, 20, 30)", "0.06"},
        {"[{}, new Grid(), 1].map(source => {"
         "    try { Map.copyPolygonFromRect(source, 0, 9, 0, 0, 0, 0, 50, 50); } catch (e) { return e.message; }"
         "}).join('|')",
         "Map.copyPolygonFromRect: the source is an object; give a Grid or a map with cells, such as Map|"
         "Map.copyPolygonFromRect: the source is an object; give a Grid or a map with cells, such as Map|"
         "Map.copyPolygonFromRect: the source is 1; give a Grid or a map with cells, such as Map"},
    });
    EXPECT_EQ(modelStands().boundingBox(8), QRectF(20, 20, 50, 50));
}

TEST_F(MapGridWrapperTest, AFailedLoadLeavesNoMapUntilItIsCleared)
{
    project.writeRaster("other.asc", {0, 0, 200, 100}, 10, [](double, double y) { return y < 30 ? 4 : 5; });
    expectOutcomes({
        {"Map.load(Globals.path('other.asc')); [Map.area(4), Map.name.endsWith('other.asc')]", "6000,true"},
        {"Map.load('other.asc'); Map.createMapIndex(); [Map.valid, Map.name, Map.area(4)]", "0,invalid,-1"},
        {"Map.createStand(1, '1', false)", "error: Error: Map.createStand: no valid map to paint on"},
        {"Factory.newMap().copyPolygonFromRect(Map, 0, 9, 0, 0, 0, 0, 50, 50)",
         "error: Error: Map.copyPolygonFromRect: the source is an object; give a Grid or a map with cells, such as "
         "Map"},
        {"Map.clearProjectArea(); Map.valid", "1"},
    });
    // Not resolved, the name points into the working directory, where there is no such file.
    EXPECT_THAT(
        project.log().toStdString(),
        testing::HasSubstr("Map.load: the file 'other.asc' cannot be read (No such file or directory); the map has no "
                           "cells"));
}

TEST_F(MapGridWrapperTest, APaintedMapIsWithdrawnBeforeItIsFreed)
{
    struct Viewer : ViewerInterface
    {
        const MapGrid* shown = nullptr;
        void paintMap(const MapGrid* map, double, double) override { shown = map; }
        // Withdrawing a map that is not on display must leave the shown one alone.
        void withdrawMap(const MapGrid* map) override { shown = map == shown ? nullptr : shown; }
    } viewer;
    ViewerInterface::install(&viewer);
    // Declared after the viewer, so it runs first at the end of the scope and no call can reach a
    // destroyed viewer.
    const auto uninstall = qScopeGuard([] { ViewerInterface::install(nullptr); });

    for (const char* release : {"m.load('missing.asc')", "m = null"}) {
        project.script("var m = Factory.newMap(); m.clear(); m.paint(0, 1)");
        EXPECT_NE(viewer.shown, nullptr);
        project.script(release);
        // Setting m to null only drops the reference; the map is freed when the collector runs.
        ScriptRunner::collectGarbage();
        EXPECT_EQ(viewer.shown, nullptr) << release;
    }
}

TEST_F(MapGridWrapperTest, TheFactoryCountsAllButGrids)
{
    project.write("table.csv", "a;b\n1;2\n");
    // The file, the map and the converter make 3; the grid is left out.
    expectOutcomes({{"Factory.newCSVFile(Globals.path('table.csv')).jsValue(0, 'b')", "2"},
                    {"Factory.newGrid(); Factory.newMap(); Factory.newClimateConverter(); Factory.stats()", "3"}});
}

} // namespace
