/*
 * Checks the mapping between world metres, with y pointing up, and screen pixels, with y pointing
 * down, using worked numbers. The tests start from the fitted view, then zoom, pan or set a view
 * point, and read the result back through scale(), toWorld() and isVisible().
 */
#include "viewer/map/viewport.h"

#include <gtest/gtest.h>

namespace {

const QRect screen(0, 0, 800, 600);
const QRectF wideWorld(0, 0, 1000, 500);

TEST(Viewport, FitsAndCentresTheWorld)
{
    // The width limits: 0.8 pixels per metre, and 125 m to spare in the south.
    const Viewport wide(wideWorld, screen);
    EXPECT_DOUBLE_EQ(wide.scale(), 0.8);
    EXPECT_EQ(wide.toScreen(QPointF(0, 0)), QPoint(0, 499));
    // QRect counts both corner pixels: columns 8 to 16 make a width of 9, rows 475 to 491 a height
    // of 17.
    EXPECT_EQ(wide.toScreen(QRectF(10, 10, 10, 20)), QRect(8, 475, 9, 17));
    EXPECT_EQ(wide.toWorld({0, 499}), QPointF(0, 1.25));
    EXPECT_EQ(wide.viewRect(), QRectF(QPointF(0, -123.75), QPointF(998.75, 625)));

    // The height limits: 2 pixels per metre, and the world's centre, x = 50 m, in the middle.
    const Viewport tall(QRectF(-50, -50, 200, 300), screen);
    EXPECT_EQ(tall.toScreen(QPointF(50, -50)), QPoint(400, 599));
}

TEST(Viewport, ZoomsAroundAPixelAndPans)
{
    Viewport viewport(wideWorld, screen);
    // The factor divides the scale, 0.8 / 0.2 = 4, and the world point under the pixel stays
    // there.
    viewport.zoomTo({200, 300}, 0.2);
    EXPECT_DOUBLE_EQ(viewport.scale(), 4.0);
    EXPECT_EQ(viewport.toWorld({200, 300}), QPointF(250, 250));
    EXPECT_TRUE(viewport.isVisible({150, 200, 100, 100}));
    // The view is now 200 m wide and starts at x = 200, while this rectangle ends at 150.
    EXPECT_FALSE(viewport.isVisible({50, 200, 100, 100}));

    viewport.moveTo({0, 0}, {400, 40});
    EXPECT_EQ(viewport.toWorld({600, 340}), QPointF(250, 250));
    EXPECT_TRUE(viewport.isVisible({50, 200, 100, 100}));
}

TEST(Viewport, KeepsAViewPointUntilTheScreenChanges)
{
    Viewport viewport(wideWorld, screen);
    viewport.setViewPoint({100, 400}, 2.0);
    viewport.setScreenRect(screen);
    EXPECT_DOUBLE_EQ(viewport.scale(), 2.0);
    EXPECT_EQ(viewport.toWorld(screen.center()), QPointF(100, 401.25));

    // A scale of zero is raised to the minimum of 0.001.
    viewport.setViewPoint({100, 400}, 0.0);
    EXPECT_DOUBLE_EQ(viewport.scale(), 0.001);
    // A changed size drops the view point and fits the world again: 400 / 1000 = 0.4.
    viewport.setScreenRect({0, 0, 400, 600});
    EXPECT_DOUBLE_EQ(viewport.scale(), 0.4);
}

} // namespace
