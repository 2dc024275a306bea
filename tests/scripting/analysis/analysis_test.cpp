/*
 * Checks the analyses that scripts can call: surface roughness, crown cover, patches and the
 * distribution of diameters. Each test sets up a small landscape or grid whose answer can be
 * worked out, calls the analysis from a script or directly, and compares the result or the file it
 * writes.
 */
#include "model/model.h"
#include "scripting/analysis/spatial_analysis.h"
#include "support/script_steps.h"
#include "support/table_checks.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

/// The cells of a raster file, from its northern row on.
std::vector<double> cellsOf(const QString& raster)
{
    // An ASCII grid starts with six pairs of a keyword and a value.
    constexpr int headerWords = 12;
    std::vector<double> cells;
    for (const QString& word : raster.simplified().split(' ').mid(headerWords))
        cells.push_back(word.toDouble());
    return cells;
}

TEST(RumpleIndex, MatchesThePublishedExampleAndAnInclinedPlane)
{
    // Jenness (2004) gives 10,280.48 m² from edges rounded to centimetres.
    EXPECT_NEAR(RumpleIndex::testSurfaceArea(), 10280.48, 0.5);

    TestProject project;
    project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 120 ? 1 : -1; });
    project.set("model.settings.growthEnabled", false);
    HeightGrid& heights = project.model().heightGrid();
    const auto incline = [&] {
        for (int i = 0; i < heights.count(); ++i)
            heights.valueAtIndex(i).height = 7.5f * float(heights.indexOf(i).x());
    };
    expectOutcomes({{"SpatialAnalysis.rumpleIndex.toFixed(5)", "1.00000"}});
    incline();
    // A result is kept until the model has run, so the new heights do not show yet.
    expectOutcomes({{"SpatialAnalysis.rumpleIndex.toFixed(5)", "1.00000"}});
    project.run();
    incline();
    // A rise of 7.5 m per cell of 10 m stretches the surface by sqrt(1 + 0.75 * 0.75) = 1.25.
    expectOutcomes({{"SpatialAnalysis.saveRumpleGrid('r.asc'); SpatialAnalysis.rumpleIndex.toFixed(5)", "1.25000"}});
    EXPECT_THAT(cellsOf(project.read("r.asc")), ElementsAre(1.25, 0));
}

TEST(CrownCover, AddsUpToTheCrownAreaAndIsSharedOutOverStockableGround)
{
    TestProject project;
    setOneAndAHalfHectares(project).setTrees({{"fasy", 125, 25, 60, 30}});
    const double crownArea = project
                                 .script("var g = new Grid(); g.create(1, 1, 200); g.sumTrees('crownarea', '');"
                                         "g.value(0, 0)")
                                 .toNumber();
    // The copy supplies cells of 2 m. Each gets the covered share of its 4 m², so the sum times 4
    // is the crown area.
    FloatGrid cover(project.model().lightGrid());
    SpatialAnalysis::calculateCrownCover(&cover);
    EXPECT_NEAR(cover.sum() * 4, crownArea, 0.01);
    // A cell that is at least half covered counts in full here, and the saved grids are built on
    // this count.
    const double covered = 4.0 * std::count_if(cover.begin(), cover.end(), [](float cell) { return cell >= 0.5f; });
    EXPECT_NEAR(covered, crownArea, 0.25 * crownArea);

    // The tree at x = 125 stands in the second unit, which has 5000 m² of stockable ground. In the
    // wide grid it falls into the middle cell, from -200 to 200, where the cover is divided by the
    // full 400 m * 400 m.
    project.script("SpatialAnalysis.saveCrownCoverGrid('units.asc');"
                   "g.create(3, 1, 400); g.setOrigin(-600, -200); SpatialAnalysis.saveCrownCoverGrid('wide.asc', g);"
                   "for (var bad of [1, new Grid()]) SpatialAnalysis.saveCrownCoverGrid('none.asc', bad)");
    EXPECT_THAT(cellsOf(project.read("units.asc")), ElementsAre(0, testing::DoubleNear(covered / 5000, 1e-6)));
    EXPECT_THAT(cellsOf(project.read("wide.asc")), ElementsAre(0, testing::DoubleNear(covered / 160000, 1e-8), 0));
    EXPECT_FALSE(QFile::exists(project.path("none.asc")));
}

TEST(Patches, JoinAtCornersAndPassOnTheIdsOfDroppedOnes)
{
    TestProject project;
    project.script(R"(
        var rows = ["#..#.#", ".#.#..", "...#.#"], grid = new Grid(), analysis = Factory.newSpatialAnalysis();
        grid.create(6, 3, 10);
        rows.forEach((row, y) => [...row].forEach((cell, x) => grid.setValue(x, y, cell == "#" ? 0.1 : -1)));
        function idsFrom(minSize) {
            var ids = analysis.patches(grid, minSize);
            return rows.map((row, y) => [...row].map((_, x) => ids.value(x, y)).join("")) + " " + analysis.patchsizes;
        })");
    // Ids are given from the top row on. The cells (0, 0) and (1, 1) touch at a corner and form
    // patch 1. With a minimum of 3 cells it is dropped and the patch of three gets the id 1.
    // Refused arguments leave the last sizes in place.
    expectOutcomes({
        {"idsFrom(1)", "100203,010200,000204 2,3,1,1"},
        {"idsFrom(3)", "000100,000100,000100 3"},
        {"[typeof analysis.patches(7, 1), typeof analysis.patches(new Grid(), 1), analysis.patchsizes]",
         "undefined,undefined,3"},
    });
}

TEST(DBHDistribution, CountsStemsPerHectareOfTheLandscape)
{
    TestProject project;
    project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 50 ? 7 : 3; });
    // On 2 ha each tree counts as 0.5 stems per hectare. The diameters lie on both sides of the
    // class limits 5 and 100.
    project.setTrees(
        {{"piab", 11, 11, 4.9, 5}, {"piab", 21, 21, 5, 5}, {"piab", 151, 11, 99.9, 40}, {"fasy", 151, 51, 100, 40}});
    project.script("var d = Factory.newDBHDistribution(); d.saveToTextFile('before.csv');"
                   "d.calculateFromLandscape(); d.saveToTextFile('all.csv');"
                   "for (var id of [7, 3, 7]) d.addStand(id);"
                   "d.calculate(); d.saveToTextFile('stands.csv'); d.saveStandInfo('info.csv')");
    const auto lines = [&](const QString& name) { return project.read(name).split('\n'); };
    const auto zeros = [](int count) { return QByteArray(";0").repeated(count); };

    ASSERT_EQ(lines("all.csv").size(), 6);
    EXPECT_TRUE(lines("all.csv")[0].startsWith("species;<5;>=5 <10;"));
    EXPECT_TRUE(lines("all.csv")[0].endsWith(";>=95 <100;>=100;basalArea;volume"));
    EXPECT_TRUE(lines("all.csv")[1].startsWith("piab;0.5;0.5" + zeros(17) + ";0.5;0;"));
    EXPECT_EQ(lines("all.csv")[2], "fasy" + zeros(20) + ";0.5;0.392699;7.53982");
    EXPECT_EQ(lines("before.csv")[5], "potr" + zeros(23));
    EXPECT_EQ(lines("stands.csv"), lines("all.csv"));
    // Stand 7 was added twice and is listed once. Unlike the distribution, these are totals and
    // not values per hectare.
    EXPECT_EQ(project.read("info.csv"), "standId;area;basalArea;volume;stems\n"
                                        "3;15000;1.56923;30.1291;2\n"
                                        "7;5000;0.00384924;0.00923817;2");
}

} // namespace
