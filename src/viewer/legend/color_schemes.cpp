/*
 * Turns grid values into colours for the map and the legend. colorFromValue() is the entry point:
 * continuous types place the value within its range and use a ramp, a blend or a table, while the
 * other types take the whole part of the value as a class and look it up in a palette. The custom
 * palette is shared by all callers and replaced as a whole. White stands for values that cannot be
 * shown, and shadeColor() can darken a finished colour by the relief.
 */
#include "core/numeric.h"
#include "model/landscape/dem.h"
#include "viewer/legend/colors.h"
#include "viewer/legend/turbo_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Entries and rounds are worked out with this size. A palette given fewer colours would still
// compile, with black in the remaining places.
constexpr int paletteSize = 12;
using Palette = std::array<QRgb, paletteSize>;

constexpr Palette brownGreenPalette = {0x543005, 0x8c510a, 0xbf812d, 0xdfc27d, 0xf6e8c3, 0xf5f5f5,
                                       0xfdbf6f, 0xc7eae5, 0x80cdc1, 0x35978f, 0x01665e, 0x003c30};
constexpr Palette pairedPalette = {0xa6cee3, 0x1f78b4, 0xb2df8a, 0x33a02c, 0xfb9a99, 0xe31a1c,
                                   0xfdbf6f, 0xff7f00, 0xcab2d6, 0x6a3d9a, 0xffff99, 0xb15928};
constexpr Palette terrainPalette = {0x00a600, 0x24b300, 0x4cbf00, 0x7acc00, 0xadd900, 0xe6e600,
                                    0xe8c727, 0xeab64e, 0xecb176, 0xeeb99f, 0xf0cfc8, 0xf2f2f2};

std::vector<QColor> customPalette;

/// 0 at `min`, 1 at `max`; not a number for an empty range.
double rawPositionInRange(double value, double min, double max)
{
    // With min equal to max this is 0 / 0, which gives the NaN.
    return (limit(value, min, max) - min) / (max - min);
}

/// 0 at `min`, 1 at `max`; 0 for an empty range.
double positionInRange(double value, double min, double max)
{
    const double position = rawPositionInRange(value, min, max);
    return std::isfinite(position) ? position : 0.0;
}

QColor blend(const QColor& from, const QColor& to, double position)
{
    // Fractions are cut off: halfway from 220 to 11 is 115.5 and gives 115.
    const auto channel = [position](int first, int last) { return int(first + (last - first) * position); };
    return {channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue())};
}

/// From white over yellow to red. An empty range, where the position is not a number, gives yellow.
QColor heatColor(double position)
{
    // Blue fades in the first half and green in the second. Position 0.25 gives (255, 255, 127),
    // and 0.75 gives (255, 127, 0).
    const double coolness = 1.0 - position;
    return {255, coolness < 0.5 ? int(2.0 * coolness * 255) : 255,
            coolness > 0.5 ? int((coolness - 0.5) * 2.0 * 255) : 0};
}

// The entry has to be between 0 and 11, as the fixed palettes are read unchecked. An invalid
// colour means that there is no such entry or that the type has no palette.
QColor paletteEntry(int entry, GridViewType type)
{
    switch (type) {
    case GridViewBrownGreen:
        return brownGreenPalette[entry];
    case GridViewPaired:
        return pairedPalette[entry];
    case GridViewTerrain:
        return terrainPalette[entry];
    case GridViewCustom:
        return entry < int(customPalette.size()) ? customPalette[entry] : QColor();
    default:
        return {};
    }
}

/// Each further round through a palette takes another shade, which tells 60 classes apart.
QColor shadeOfRound(const QColor& color, int round)
{
    switch (round % 5) {
    case 1:
        return color.darker(200);
    case 2:
        return color.lighter(150);
    case 3:
        return color.darker(300);
    case 4:
        return color.lighter(200);
    default:
        return color;
    }
}

} // namespace

void Colors::setCustomPalette(const QStringList& colors)
{
    // Replaces the former palette entirely; an empty list clears it. A text that Qt cannot read as
    // a colour becomes an invalid entry.
    customPalette.assign(colors.begin(), colors.end());
}

QColor Colors::rampColor(float value, float minValue, float maxValue, bool reversed, bool grey)
{
    constexpr double blueHue = 0.66666666666;
    constexpr double saturation = 0.95;
    constexpr double brightness = 0.95;

    value = limit(value, minValue, maxValue);
    const double position = double(reversed ? maxValue - value : value - minValue) / (maxValue - minValue);
    // Has to come before the conversion to int, which is undefined for NaN. An empty or inverted
    // range gives white as well.
    if (maxValue <= minValue || std::isnan(position))
        return Qt::white;
    if (grey) {
        const int level = int(position * 255);
        return {level, level, level};
    }
    // The hue falls from blue at position 0 over green at 0.5 to red at 1.
    return QColor::fromHsvF((1.0 - position) * blueHue, saturation, brightness).rgb();
}

QColor Colors::colorFromValue(float value, GridViewType type, float minValue, float maxValue)
{
    if (std::isnan(value))
        return Qt::white;
    const double position = positionInRange(value, minValue, maxValue);
    switch (type) {
    case GridViewRainbow:
    case GridViewRainbowReverse:
        return rampColor(value, minValue, maxValue, type == GridViewRainbowReverse, false);
    case GridViewGray:
    case GridViewGrayReverse:
        return rampColor(value, minValue, maxValue, type == GridViewGrayReverse, true);
    case GridViewHeat:
        // Takes the raw position, because the NaN of an empty range is what leads to yellow.
        return heatColor(rawPositionInRange(value, minValue, maxValue));
    case GridViewGreens:
        return blend({220, 220, 220}, {11, 111, 19}, position);
    case GridViewReds:
        return blend({240, 240, 240}, {239, 51, 92}, position);
    case GridViewBlues:
        return blend({220, 220, 220}, {15, 67, 138}, position);
    case GridViewTurbo:
        // Position 1 would give an index one past the end, so it is held at the last entry.
        return turboTable[std::min(std::size_t(position * turboTable.size()), turboTable.size() - 1)];
    default:
        // Classes depend on the value alone; the range plays no part.
        return paletteColor(classIndex(value), type);
    }
}

QColor Colors::singleValueColor(GridViewType type)
{
    // Lighter than this, a colour can hardly be told from the white around the map and in the legend.
    constexpr int palestVisible = 235;
    const QColor lowEnd = colorFromValue(0.f, type, 0.f, 1.f);
    // For heat, the low end is white and the middle is yellow, so yellow is used. Greens start at
    // a lightness of 220 and keep their low end.
    return lowEnd.lightness() <= palestVisible ? lowEnd : colorFromValue(0.5f, type, 0.f, 1.f);
}

int Colors::classIndex(double value)
{
    // Limiting comes before the conversion, since a double outside the range of int cannot be
    // converted. 2.9 gives class 2, and anything from -1 down gives -1.
    return std::isnan(value) ? -1 : int(limit<double>(value, -1, std::numeric_limits<int>::max()));
}

QColor Colors::paletteColor(int index, GridViewType type)
{
    if (index < 0)
        return Qt::white;
    // A custom palette may be longer than 12, and its own colours are used unshaded as far as they
    // go.
    if (type == GridViewCustom && index < int(customPalette.size()))
        return customPalette[index];
    // Index 25 is entry 1 in round 2, a lighter shade of the second colour. A custom palette of 3
    // colours has no entry 5, so index 5 stays invalid.
    const QColor entry = paletteEntry(index % paletteSize, type);
    return entry.isValid() ? shadeOfRound(entry, index / paletteSize) : entry;
}

QColor Colors::shadeColor(const QColor& color, const QPointF& point, const DEM* dem)
{
    constexpr double deepestShade = 0.4;
    constexpr double darkest = 0.1;

    const float* light = dem ? dem->viewGrid().cellAt(point) : nullptr;
    // The colour stays as it is without a DEM, where no cell is found at the point, or where the
    // view value is exactly 0.
    if (!light || *light == 0.f)
        return color;
    const QColor hsv = color.toHsv();
    // Only the brightness changes. With a view value of 0.5, a brightness of 0.95 drops by 0.5 *
    // 0.4 to 0.75, and it never falls below 0.1.
    const double brightness = limit(hsv.valueF() - (1.0 - *light) * deepestShade, darkest, 1.0);
    return QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), brightness);
}
