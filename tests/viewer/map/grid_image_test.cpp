#include "viewer/map/grid_image.h"

#include "support/raised_message.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

TEST(GridImage, PaintsGreysWithTheSouthOnTop)
{
    FloatGrid grid(10.f, 2, 2);
    std::copy_n(std::array{-1.f, 0.5f, 0.1f, 2.f}.begin(), 4, grid.begin());
    const QImage image = gridToImage(grid, 0.0, 1.0);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(0, 1), qRgb(25, 25, 25));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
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
    EXPECT_EQ(fresh.metricRect(), QRectF(0, 0, 3, 2));

    FloatGrid narrow(10.f, 2, 3);
    loadFromImage(narrow, file);
    EXPECT_THAT(std::vector(narrow.begin(), narrow.end()),
                testing::Pointwise(testing::FloatEq(), {1.f, 87.f / 255, 1.f, 1.f, 0.f, 0.f}));

    EXPECT_EQ(raisedMessage([&] { loadFromImage(fresh, "none.png"); }),
              "Grid::loadFromImage: could not load image file none.png.");
}

} // namespace
