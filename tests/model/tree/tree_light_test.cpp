/*
 * Checks how trees shade one another: what they multiply into the light grid, how far they raise
 * the height grid, and how much light they then read back. Small stands are compared with values
 * worked out by hand, denser ones with a plain loop that recomputes the light grid. create() on a
 * TestProject places and stamps the trees, so the grids can be read straight afterwards. Light
 * cells are 2 m wide and height cells 10 m, hence the divisions by 5.
 */
#include "model/model.h"
#include "model/species/stamp.h"
#include "model/unit/resource_unit.h"
#include "support/stamp_file.h"
#include "support/test_project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

/// Stamps the trees of a world of one hectare in the plainest way.
void stampCellByCell(const Model& model, bool torus, FloatGrid& light)
{
    constexpr int buffer = 30; // cells
    // The hectare covers indices 30 to 79, inside the buffer. On a torus a cell beyond it comes
    // back on the opposite side: 81 gives 30 + (51 + 100) % 50 = 31. Adding 100 keeps the left
    // operand of % from going negative, which would give a negative remainder.
    const auto place = [torus](int cell) { return torus ? buffer + (cell - buffer + 100) % 50 : cell; };
    for (const Tree& tree : model.ru(0)->trees()) {
        const int offset = tree.stamp->offset();
        for (int dy = -offset; dy <= offset; ++dy) {
            for (int dx = -offset; dx <= offset; ++dx) {
                const int x = place(tree.positionIndex.x() + dx);
                const int y = place(tree.positionIndex.y() + dy);
                const float z = std::max(tree.height - float(2.0 * std::sqrt(dx * dx + dy * dy)), 0.f);
                const float dominant = model.heightGrid().valueAtIndex(x / 5, y / 5).height;
                const float ratio = z >= dominant ? 1.f : z / dominant;
                const float shade = tree.stamp->value(dx + offset, dy + offset) * tree.opacity * ratio;
                // One tree leaves at least 2 % of the light. Float products depend on the order of
                // their factors, so an exact comparison needs the trees in list order.
                light.valueAtIndex(x, y) *= std::max(1.f - shade, 0.02f);
            }
        }
    }
}

TEST(TreeLight, TwoNeighboursShadeEachOther)
{
    TestProject project;
    useFlatStamps(project);
    const Model& model = project.setTrees({{"piab", 55, 55, 30, 25}, {"piab", 57, 55, 15, 12}}).create();
    const Tree& tall = model.ru(0)->trees()[0];
    const Tree& small = model.ru(0)->trees()[1];
    EXPECT_NEAR(tall.opacity, 0.853070, 1e-6);
    EXPECT_NEAR(small.opacity, 0.492392, 1e-6);

    const FloatGrid& light = model.lightGrid();
    // The tall tree leaves 1 - 0.5 * 0.853070 = 0.573465. The small one, one cell away, is 12 - 2
    // = 10 m high here against 25 m and leaves 1 - 0.5 * 0.492392 * 10 / 25 = 0.901522. The
    // product is 0.516991.
    EXPECT_NEAR(light.valueAt(55, 55), 0.516991, 1e-6);
    EXPECT_NEAR(light.valueAt(59, 59), 0.620311, 1e-6);
    EXPECT_NEAR(light.valueAt(51, 51), 0.669979, 1e-6); // only the tall tree reaches here
    EXPECT_NEAR(light.valueAt(61, 55), 0.753804, 1e-6); // only the small one, which towers over this empty height cell
    EXPECT_EQ(light.valueAt(63, 55), 1.f);

    // Each feels only the other's shade; the small one's 0.620102 is corrected for its relative height of 0.48.
    EXPECT_NEAR(tall.lightResourceIndex, 0.908745, 1e-6);
    EXPECT_NEAR(small.lightResourceIndex, 0.427153, 1e-6);
    EXPECT_NEAR(model.ru(0)->aggregatedLeafArea(), 108.44907 + 38.34254, 1e-4);
}

TEST(TreeLight, AStandStampsExactlyLikeACellByCellLoop)
{
    // A reach of 27 cells makes a stamp 55 cells wide on a unit of 50, so on a torus one tree
    // covers some cells twice, yet it stays within the buffer of 30.
    constexpr int widerThanTheUnit = 27;
    for (const bool torus : {false, true}) {
        for (const bool wideStamps : {false, true}) {
            TestProject project;
            project.set("model.parameter.torus", torus);
            if (wideStamps)
                useFlatStamps(project, widerThanTheUnit);
            FloatGrid expected = project.create().lightGrid();

            const double count = wideStamps ? 5 : 150;
            const Model& model = project.setStand({{"piab", count, 5, 20}, {"fasy", count, 20, 60, 60}}).create();
            stampCellByCell(model, torus, expected);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), model.lightGrid().begin()))
                << "torus " << torus << ", wide stamps " << wideStamps;
        }
    }
}

TEST(TreeLight, ACrownRaisesTheHeightCellsThatItReaches)
{
    TestProject project;
    useFlatStamps(project);
    const HeightGrid& heights = project.setTrees({{"piab", 51, 59, 30, 24.6}}).create().heightGrid();
    EXPECT_EQ(heights.valueAt(55, 55).treeCount, 1);
    EXPECT_EQ(heights.valueAt(55, 55).maxTreeHeight, 25);
    // The crown spans light cells 23 to 27 from west to east, that is 46 to 56 m, and so crosses
    // the edge at 50 m. The neighbour gets the full height but no tree count.
    EXPECT_EQ(heights.valueAt(45, 55).height, 24.6f);
    EXPECT_EQ(heights.valueAt(45, 55).treeCount, 0);
    EXPECT_EQ(heights.valueAt(55, 65).height, 24.6f);
    for (const QPointF& unreached : {QPointF(65, 55), QPointF(55, 45), QPointF(45, 65)})
        EXPECT_EQ(heights.valueAt(unreached).height, 4.f);
}

TEST(TreeLight, OnATorusShadeStaysInsideTheUnit)
{
    TestProject project;
    useFlatStamps(project);
    project.set("model.parameter.torus", true).setWorld(300, 100).setTrees({{"piab", 199, 55, 30, 25}});
    const Model& model = project.create();
    EXPECT_EQ(model.heightGrid().valueAt(105, 55).height, 25.f);
    EXPECT_EQ(model.heightGrid().valueAt(205, 55).height, 4.f);
    // The first cell past the edge at 200 m comes back at 100 m, still 2 m from the stem, so 25 -
    // 2 = 23 m of height are left.
    EXPECT_NEAR(model.lightGrid().valueAt(101, 55), 1 - 0.5 * 0.853070 * 23 / 25, 1e-6);
    EXPECT_EQ(model.lightGrid().valueAt(201, 55), 1.f);
    EXPECT_NEAR(model.ru(1)->trees()[0].lightResourceIndex, 1.0, 1e-6);
}

TEST(TreeLight, OnATorusTreesAtOppositeEdgesOfTheUnitReadEachOthersShade)
{
    TestProject project;
    useFlatStamps(project);
    project.set("model.parameter.torus", true).setWorld(300, 100);
    const Model& model = project.setTrees({{"piab", 199, 55, 30, 25}, {"piab", 101, 55, 30, 25}}).create();
    // Across the joined edge the neighbour stands 0 to 2 cells east and -1 to 1 cells north of each reader cell.
    double expected = 0;
    for (int east = 0; east <= 2; ++east)
        for (int north = -1; north <= 1; ++north)
            expected += (1 - 0.5 * 0.853070 * (25 - 2 * std::hypot(east, north)) / 25) / 9;
    for (const Tree& tree : model.ru(1)->trees())
        EXPECT_NEAR(tree.lightResourceIndex, expected, 1e-6);
    EXPECT_NEAR(expected, 0.620102, 1e-6);
}

TEST(TreeLight, ForestOutsideTheProjectAreaDarkensATreeAtTheEdge)
{
    TestProject project;
    useFlatStamps(project);
    const Model& model = project.setTrees({{"piab", 1, 55, 30, 25}}).create();
    // One column of the crown lies outside; the other two start at 3/7 and 4/7 of full light.
    EXPECT_NEAR(model.ru(0)->trees()[0].lightResourceIndex, (0.1 + 3.0 / 7 + 4.0 / 7) / 3, 1e-6);
}

} // namespace
