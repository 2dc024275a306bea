#include "stamps.h"

#include "sun.h"

#include <QDataStream>
#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr double cellSize = 2.0;  // m
constexpr int smallestRadius = 5; // dm
constexpr int largestRadius = 100;

struct Stamp
{
    double dbh; ///< cm; 0 for a reader stamp
    double hd;
    double crownRadius;         ///< m
    int offset;                 ///< cells from the centre to the edge
    std::vector<double> values; ///< row by row from the south
};

/// Metres.
struct Crown
{
    double radius;
    double length;
    double top;
};

constexpr int sectorCount = 60;
constexpr int bandCount = 6;

/// A slice of the sky from the horizon to the zenith, cut into bands of elevation.
struct SkySector
{
    double east;
    double north;
    std::array<double, bandCount> slope; ///< tangent of the elevation
    std::array<double, bandCount> light; ///< share of all light on level ground
};

using Sky = std::array<SkySector, sectorCount>;

constexpr double sectorAngle = 2.0 * pi / sectorCount;
constexpr double bandAngle = pi / 2.0 / bandCount;

void addSunlight(Sky& sky, double share)
{
    constexpr int firstOfApril = 90;
    constexpr int firstOfOctober = 273;
    std::vector<SunDirection> path;
    double total = 0.0;
    for (int day = firstOfApril; day < firstOfOctober; ++day) {
        for (int minute = 1; minute < 24 * 60; minute += 2) {
            if (const SunDirection sun = sunDirection(day, minute / 60.0); sun.up > 0.0) {
                path.push_back(sun);
                total += sun.up;
            }
        }
    }
    for (const SunDirection& sun : path) {
        const auto sector = static_cast<int>((std::atan2(sun.east, sun.north) + 2.0 * pi) / sectorAngle) % sectorCount;
        sky[sector].light[static_cast<int>(std::asin(sun.up) / bandAngle)] += share * sun.up / total;
    }
}

Sky makeSky()
{
    constexpr double diffuseShare = 0.5;
    const auto diffuseBelow = [](int band) { return std::pow(std::sin(band * bandAngle), 2); };
    Sky sky;
    for (int sector = 0; sector < sectorCount; ++sector) {
        sky[sector].east = std::sin((sector + 0.5) * sectorAngle);
        sky[sector].north = std::cos((sector + 0.5) * sectorAngle);
        for (int band = 0; band < bandCount; ++band) {
            sky[sector].slope[band] = std::tan((band + 0.5) * bandAngle);
            sky[sector].light[band] = diffuseShare * (diffuseBelow(band + 1) - diffuseBelow(band)) / sectorCount;
        }
    }
    addSunlight(sky, 1.0 - diffuseShare);
    return sky;
}

/// The cut of a crown by a vertical plane, in metres.
struct Ellipse
{
    double halfWidth;
    double halfHeight;
    double centre; ///< height above the ground
};

/// The heights (m) of a vertical line at which the rays towards one part of the sky pass through an ellipse in their
/// plane. The line stands `ahead` metres before the ellipse's centre, seen from the sky, and the rays rise by `slope`
/// metres a metre. A ray only meets what lies beyond the line: where the ray that touches the ellipse from below or
/// from above would touch it behind the line, the end of the ellipse's chord along the line bounds the heights instead.
std::pair<double, double> shadedHeights(const Ellipse& ellipse, double ahead, double slope)
{
    const double halfShadow = std::hypot(ellipse.halfHeight, ellipse.halfWidth * slope);
    const double middle = ellipse.centre - ahead * slope;
    const double touchingPoint =
        slope * ellipse.halfWidth * ellipse.halfWidth / halfShadow; // m before or behind the centre
    const double across = ahead / ellipse.halfWidth;
    const double halfChord = std::abs(across) < 1.0 ? ellipse.halfHeight * std::sqrt(1.0 - across * across) : 0.0;
    const double lowest = ahead >= -touchingPoint ? middle - halfShadow : ellipse.centre - halfChord;
    const double highest = ahead >= touchingPoint ? middle + halfShadow : ellipse.centre + halfChord;
    return {lowest, highest};
}

/// The share of the light that the crown takes from a vertical line so many metres east and north of the stem.
double shade(const Sky& sky, const Crown& crown, double east, double north)
{
    double sum = 0.0;
    for (const SkySector& sector : sky) {
        // The vertical plane that holds this sector's rays cuts an ellipse out of the crown.
        const double aside = (east * sector.north - north * sector.east) / crown.radius;
        const double ahead = -east * sector.east - north * sector.north;
        if (std::abs(aside) >= 1.0 || ahead < -crown.radius)
            continue;
        const double scale = std::sqrt(1.0 - aside * aside);
        const Ellipse cut{scale * crown.radius, scale * crown.length / 2.0, crown.top - crown.length / 2.0};
        for (int band = 0; band < bandCount; ++band) {
            const auto [lowest, highest] = shadedHeights(cut, ahead, sector.slope[band]);
            sum += sector.light[band] * std::max(highest - std::max(lowest, 0.0), 0.0);
        }
    }
    return sum / crown.top;
}

/// The values of a function of metres east and north at the centres of a stamp's cells.
template <typename Function>
std::vector<double> sampleCells(int offset, Function valueAt)
{
    std::vector<double> values;
    for (int y = -offset; y <= offset; ++y)
        for (int x = -offset; x <= offset; ++x)
            values.push_back(valueAt(x * cellSize, y * cellSize));
    return values;
}

Stamp treeStamp(const CrownShape& shape, double dbh, double hd)
{
    static const Sky sky = makeSky();
    const double height = dbh * hd / 100.0;
    const auto decimetres =
        static_cast<int>(std::lround(10.0 * shape.radiusFactor * std::pow(dbh, shape.radiusExponent)));
    const Crown crown{std::clamp(decimetres, smallestRadius, largestRadius) / 10.0, shape.relativeLength * height,
                      height};
    const double reach = std::clamp(5.0 + 0.7 * height, 8.0, 36.0); // m; further out the shade is negligible
    const auto offset = static_cast<int>(std::lround(reach / cellSize));
    return {dbh, hd, crown.radius, offset,
            sampleCells(offset, [&](double east, double north) { return shade(sky, crown, east, north); })};
}

Stamp readerStamp(double radius)
{
    constexpr int pointsPerSide = 20;
    const auto pointsInCrown = [radius](double east, double north) {
        const auto shift = [](int point) { return ((point + 0.5) / pointsPerSide - 0.5) * cellSize; };
        double count = 0.0;
        for (int y = 0; y < pointsPerSide; ++y)
            for (int x = 0; x < pointsPerSide; ++x)
                count += std::hypot(east + shift(x), north + shift(y)) <= radius;
        return count;
    };
    const auto offset = static_cast<int>(std::ceil(radius / cellSize - 0.5));
    std::vector<double> values = sampleCells(offset, pointsInCrown);
    const double total = std::accumulate(values.begin(), values.end(), 0.0);
    for (double& value : values)
        value /= total;
    return {0.0, 0.0, radius, offset, values};
}

QByteArray stampFile(const QString& description, const std::vector<Stamp>& stamps)
{
    constexpr quint32 magic = 0xFEED0001;
    constexpr quint16 version = 100;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_5); // in which a float takes four bytes
    stream << magic << version << static_cast<qint32>(stamps.size()) << description;
    for (const Stamp& stamp : stamps) {
        stream << 2 * stamp.offset + 1 << static_cast<float>(stamp.dbh) << static_cast<float>(stamp.hd)
               << static_cast<float>(stamp.crownRadius) << stamp.offset;
        for (const double value : stamp.values)
            stream << static_cast<float>(value);
    }
    return bytes;
}

/// The width (cm) of the model's diameter class that begins at `dbh`.
int diameterClassWidth(int dbh)
{
    return dbh < 10 ? 1 : dbh < 20 ? 2 : 4;
}

} // namespace

QByteArray makeTreeStamps(const CrownShape& shape)
{
    constexpr double tallestTree = 65.0; // m; the model gives taller and thicker trees the nearest stamp
    std::vector<Stamp> stamps;
    for (int from = 4; from < 160; from += diameterClassWidth(from)) {
        const double dbh = from + diameterClassWidth(from) / 2.0;
        for (int hd = 40; hd <= 190 && dbh * hd / 100.0 <= tallestTree; hd += 10)
            stamps.push_back(treeStamp(shape, dbh, hd));
    }
    return stampFile("Shade of a spheroid crown at 48 degrees north", stamps);
}

QByteArray makeReaderStamps()
{
    std::vector<Stamp> stamps;
    for (int radius = smallestRadius; radius <= largestRadius; ++radius)
        stamps.push_back(readerStamp(radius / 10.0));
    return stampFile("Round crowns", stamps);
}
