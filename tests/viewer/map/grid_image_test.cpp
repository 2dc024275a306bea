/*
 * Checks the conversion between grids and pictures in both directions, first on tiny grids with
 * known pixels, then through whole projects that read a mask or write seed maps. Row 0 of a
 * picture is row 0 of the grid, its southern edge, so pictures stand upside down compared with a
 * map. The project tests turn metres into pixels by adding the buffer and dividing by the cell
 * size.
 */
#include "viewer/map/grid_image.h"

#include "support/raised_message.h"
#include "viewer/window_fixture.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

TEST(GridImage, PaintsGreysWithTheSouthOnTop)
{
    FloatGrid grid(10.f, 2, 2);
    // Cells are filled along x first. -1 and 2 lie outside the range and are clamped to black and
    // white; 0.1 * 255 = 25.5 is cut to 25.
    std::copy_n(std::array{-1.f, 0.5f, 0.1f, 2.f}.begin(), 4, grid.begin());
    const QImage image = gridToImage(grid, 0.0, 1.0);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(0, 1), qRgb(25, 25, 25));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(GridImage, PaintsGreysOrHuesEitherWayRound)
{
    FloatGrid grid(10.f, 3, 1);
    std::copy_n(std::array{-1.f, 0.25f, 2.f}.begin(), 3, grid.begin());

    const QImage grey = gridToImage(grid, true, 0.0, 1.0, false);
    EXPECT_EQ(grey.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(grey.pixel(1, 0), qRgb(63, 63, 63)); // trunc(0.25 * 255)
    EXPECT_EQ(grey.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(gridToImage(grid, true, 0.0, 1.0, true).pixel(1, 0), qRgb(191, 191, 191)); // trunc(0.75 * 255)

    // Hues run from blue (240 degrees) at the minimum to red (0 degrees) at the maximum.
    const QImage hues = gridToImage(grid, false, 0.0, 1.0, false);
    EXPECT_EQ(QColor(hues.pixel(0, 0)).hsvHue(), 240);
    // A quarter of the way from 240 to 0 degrees: 240 - 0.25 * 240 = 180.
    EXPECT_EQ(QColor(hues.pixel(1, 0)).hsvHue(), 180);
    EXPECT_EQ(QColor(hues.pixel(2, 0)).hsvHue(), 0);
    EXPECT_EQ(QColor(gridToImage(grid, false, 0.0, 1.0, true).pixel(2, 0)).hsvHue(), 240);
}

TEST(GridImage, ReadsTheBrightnessOfAPicture)
{
    const QTemporaryDir directory;
    const QString file = directory.filePath("mask.png");
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(1, 0, qRgb(255, 0, 0)); // 11 * 255 / 32 = 87
    ASSERT_TRUE(picture.save(file));

    FloatGrid fresh;
    loadFromImage(fresh, file);
    // An empty grid takes the size of the picture, with cells of 1 m.
    EXPECT_EQ(fresh.metricRect(), QRectF(0, 0, 3, 2));

    // Narrower and taller than the picture: its third column is dropped, and the third row of the
    // grid, for which it has no pixels, reads 0.
    FloatGrid narrow(10.f, 2, 3);
    loadFromImage(narrow, file);
    EXPECT_THAT(std::vector(narrow.begin(), narrow.end()),
                testing::Pointwise(testing::FloatEq(), {1.f, 87.f / 255, 1.f, 1.f, 0.f, 0.f}));

    EXPECT_EQ(raisedMessage([&] { loadFromImage(fresh, "none.png"); }),
              "Grid::loadFromImage: could not load image file none.png.");
}

// The world is 100 m wide with a buffer of 60 m: 22 height cells or 11 seed pixels.
using PicturesOfAProject = WindowFixture;

TEST_F(PicturesOfAProject, AMaskOutlinesTheProjectAreaWithTheSouthOnTop)
{
    QImage mask(22, 22, QImage::Format_RGB32);
    mask.fill(Qt::black);
    // White covers rows 6 to 12. With the buffer of 60 m, row 12 spans y = 60 to 70 m, so 65 is
    // inside and 75 outside; a picture read from the other end would have 75 inside. The temporary
    // painter is finished before the mask is saved.
    QPainter(&mask).fillRect(6, 6, 10, 7, Qt::white);
    ASSERT_TRUE(mask.save(project.path("mask.png")));
    project.set({{"model.world.areaMask.enabled", true}, {"model.world.areaMask.imageFile", "mask.png"}});
    openAndCreate();
    runYears(1);
    ASSERT_EQ(status(), "Finished!!");
    EXPECT_TRUE(model()->heightGrid().valueAt(QPointF(5, 65)).isInProjectArea());
    EXPECT_FALSE(model()->heightGrid().valueAt(QPointF(5, 75)).isInProjectArea());

    QFile::remove(project.path("mask.png"));
    press(form().actionReload);
    EXPECT_THAT(user.takeMessages(), testing::ElementsAre(testing::HasSubstr("could not load image file")));
}

TEST_F(PicturesOfAProject, SeedMapsAreDumpedBeforeAndAfterTheDispersal)
{
    project.setTrees({{"piab", 31, 71, 50, 30, 100}}).setSpeciesParameter("", "nonSeedYearFraction", 1);
    project.set({{"model.settings.regenerationEnabled", true},
                 {"system.settings.multithreading", true},
                 {"model.settings.seedDispersal.dumpSeedMapsEnabled", true},
                 {"model.settings.seedDispersal.dumpSeedMapsPath", "temp"}});
    openAndCreate();
    runYears(1);

    const QImage spruce(project.path("temp/seed_after_piab_1.png"));
    const QImage beech(project.path("temp/seed_after_fasy_1.png"));
    ASSERT_EQ(spruce.size(), QSize(11, 11));
    // The tree at (31, 71) falls into pixel (4, 6): (31 + 60) / 20 = 4.55 and (71 + 60) / 20 =
    // 6.55.
    EXPECT_GT(qGray(spruce.pixel(4, 6)), qGray(spruce.pixel(4, 4))) << "brightest at the tree";
    EXPECT_EQ(qGray(beech.pixel(4, 6)), 0);
    EXPECT_EQ(QImage(project.path("temp/seed_before_piab_1.png")).size(), spruce.size());
}

} // namespace
