/*
 * Converts float grids to pictures and back, one pixel for each cell and without flipping the
 * rows. The two gridToImage functions build a new picture from a grid they only read, and
 * loadFromImage goes the other way, writing into the caller's grid.
 */
#include "viewer/map/grid_image.h"

#include "core/exception.h"
#include "viewer/legend/colors.h"

#include <QDebug>

#include <algorithm>

QImage gridToImage(const FloatGrid& grid, double minValue, double maxValue)
{
    QImage image(grid.sizeX(), grid.sizeY(), QImage::Format_ARGB32);
    for (int y = 0; y < grid.sizeY(); ++y) {
        for (int x = 0; x < grid.sizeX(); ++x) {
            const double value = limit<double>(grid.valueAtIndex(x, y), minValue, maxValue);
            // The value is clamped already, so with equal limits it is `minValue` and the test
            // avoids a division by zero. In the range 0..50, a value of 25 gives int(127.5) = 127.
            const int grey = value > minValue ? int((value - minValue) / (maxValue - minValue) * 255.0) : 0;
            image.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return image;
}

QImage gridToImage(const FloatGrid& grid, bool grey, double minValue, double maxValue, bool reversed)
{
    QImage image(grid.sizeX(), grid.sizeY(), QImage::Format_ARGB32);
    for (int y = 0; y < grid.sizeY(); ++y)
        for (int x = 0; x < grid.sizeX(); ++x)
            image.setPixel(
                x, y,
                Colors::rampColor(grid.valueAtIndex(x, y), float(minValue), float(maxValue), reversed, grey).rgb());
    return image;
}

bool saveImage(const QImage& image, const QString& fileName)
{
    const bool saved = image.save(fileName);
    if (!saved)
        qWarning() << "could not save the image" << fileName;
    return saved;
}

void loadFromImage(FloatGrid& grid, const QString& fileName)
{
    const QImage image(fileName);
    if (image.isNull())
        throw IException(QString("Grid::loadFromImage: could not load image file %1.").arg(fileName));
    if (grid.isEmpty())
        grid = FloatGrid(1.f, image.width(), image.height());

    // Only the overlap is written: with a picture of 100 x 100 pixels and a grid of 120 x 100
    // cells, columns 100 to 119 keep their values.
    for (int y = 0; y < std::min(image.height(), grid.sizeY()); ++y)
        for (int x = 0; x < std::min(image.width(), grid.sizeX()); ++x)
            grid.valueAtIndex(x, y) = float(qGray(image.pixel(x, y)) / 255.0);
}
