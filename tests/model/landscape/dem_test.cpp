/*
 * Checks how a height raster becomes a terrain of 10 m cells with slope, aspect and shade. The
 * tests write a raster from a formula, load it and compare single cells with values worked out by
 * hand. A height of -1 means that there is none, be it outside the project area or around a gap.
 */
#include "model/landscape/dem.h"
#include "support/raised_message.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace {

using Terrain = std::function<double(double x, double y)>;

DEM loadTerrain(TestProject& project, double cellSize, const Terrain& height)
{
    project.model();
    return DEM(project.writeRaster("dem.asc", {0, 0, 150, 150}, cellSize, height));
}

} // namespace

TEST(DEM, GivesSlopeAspectAndShadeOfAPlane)
{
    // Rises are metres of height per metre. For {3, -4} the slope is sqrt(9 + 16) = 5, and the
    // ground falls to the west and north, so the aspect is 360 - atan(3/4) = 323.13 degrees.
    struct Case
    {
        double riseToEast, riseToNorth;
        float slope, aspect, view;
    };
    // At 45 degrees the shade is (1 + 1/2 ± 1/sqrt(8)) / 2: brighter where the slope faces north or west.
    const Case cases[] = {{0, 0, 0, 270, 0.75f},
                          {0, 1, 1, 180, 0.573223f},
                          {1, 0, 1, 270, 0.926777f},
                          {-1, 0, 1, 90, 0.573223f},
                          {3, -4, 5, 323.1301f, 0.915328f}};
    TestProject project;
    const QPointF point(45, 45);
    for (const Case& plane : cases) {
        const DEM dem = loadTerrain(
            project, 10, [&](double x, double y) { return 1000 + plane.riseToEast * x + plane.riseToNorth * y; });
        EXPECT_FLOAT_EQ(dem.slopeGrid().valueAt(point), plane.slope);
        EXPECT_NEAR(dem.aspectGrid().valueAt(point), plane.aspect, 1e-3);
        EXPECT_NEAR(dem.viewGrid().valueAt(point), plane.view, 1e-5);

        EXPECT_EQ(dem.valueAt(QPointF(105, 45)), -1.f) << "outside the project area";
        EXPECT_EQ(dem.viewGrid().valueAt(QPointF(105, 45)), 0.f);
        // The neighbour to the east, at 105 m, has no height, so the cell gets the shade of flat
        // ground.
        EXPECT_FLOAT_EQ(dem.viewGrid().valueAt(QPointF(95, 45)), 0.75f) << "next to a missing height";
    }
}

TEST(DEM, InterpolatesACoarseRasterExceptAroundMissingData)
{
    // The centres lie at 15, 45 and 75 m. A bilinear surface is reproduced exactly.
    TestProject project;
    const DEM dem =
        loadTerrain(project, 30, [](double x, double y) { return x == 75 && y == 75 ? -9999 : 100 + x + x * y / 25; });

    // 100 + 25 + 25 * 15 / 25 = 140.
    EXPECT_FLOAT_EQ(dem.valueAt(QPointF(25, 15)), 140.f);
    EXPECT_FLOAT_EQ(dem.valueAt(QPointF(65, 35)), 256.f);
    EXPECT_FLOAT_EQ(dem.valueAt(QPointF(45, 45)), 226.f) << "a valid corner of the block with the gap";
    // (55, 55) lies between four centres of which one is the gap, and (5, 15) lies west of the
    // first centre.
    for (const QPointF point : {QPointF(75, 75), QPointF(55, 55), QPointF(5, 15), QPointF(75, 25)})
        EXPECT_EQ(dem.valueAt(point), -1.f);
}

TEST(DEM, RefusesUnusableFiles)
{
    TestProject project;
    // 25 is no multiple of 10, whereas the 30 m cells above are accepted.
    EXPECT_EQ(raisedMessage([&] { loadTerrain(project, 25, [](double, double) { return 100; }); }),
              "DEM: bilinear approximation: this requires a DEM with a resolution of a multiple of 10. '" +
                  project.path("dem.asc").toStdString() + "' has cells of 25 m.");
    EXPECT_EQ(raisedMessage([] { DEM("absent.asc"); }), "Unable to load DEM file absent.asc");
}
