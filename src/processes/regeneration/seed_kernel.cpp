/*
 * Turns a dispersal curve into shares per pixel and spreads seed sources with them. The curve
 * gives a density by distance; createKernel() samples it on a square of pixels near the source,
 * and longDistanceRings() sums it up for the area beyond. Spreading adds the kernel, weighted by
 * the source's strength, around each source pixel. On an open map this runs in parallel bands and
 * seeds beyond the edge are lost, while on a torus they re-enter the resource unit of their
 * source.
 */
#include "processes/regeneration/seed_kernel.h"

#include "core/exception.h"
#include "core/numeric.h"
#include "core/parallel_runner.h"

#include <algorithm>
#include <cmath>

namespace {

double ringArea(double inner, double outer)
{
    return (square(outer) - square(inner)) * pi;
}

/// The share of the seeds that lands on a pixel whose centre lies at `distance` (m) from that of the source pixel.
double pixelProbability(const DispersalCurve& curve, double distance)
{
    constexpr double pixelArea = square(seedPixelSize);
    const double discRadius = std::sqrt(pixelArea / pi); // of a circle as large as a pixel
    // The density rises steeply towards 0, so the source pixel itself is integrated in fine rings.
    // Elsewhere the mean of the densities at the near and far side is enough: a pixel of 400 m²
    // has a disc radius of about 11.28 m, so a neighbour at 20 m uses the densities at 8.72 and
    // 31.28 m.
    if (distance == 0.0)
        return curve.centreIntegral(discRadius);
    return 0.5 * (curve.density(distance - discRadius) + curve.density(distance + discRadius)) * pixelArea;
}

/// Adds what one source pixel gives to the rows of `seeds` from `firstRow` up to `endRow`.
void addKernel(const FloatGrid& kernel, const QPoint& source, float strength, FloatGrid& seeds, int firstRow,
               int endRow)
{
    // The kernel is clipped to the map and the band. For a source at x = 1 and a kernel 5 pixels
    // wide the corner is at -1, so firstX is 0, the kernel is read from its column 1 and 4 columns
    // remain.
    const QPoint corner = source - QPoint(kernel.sizeX() / 2, kernel.sizeY() / 2);
    const int firstX = std::max(corner.x(), 0);
    const int columns = std::min(corner.x() + kernel.sizeX(), seeds.sizeX()) - firstX;
    const int endY = std::min(corner.y() + kernel.sizeY(), endRow);
    for (int y = std::max(corner.y(), firstRow); y < endY && columns > 0; ++y) {
        // Walking on with plain pointers relies on the pixels of a row lying next to each other in
        // memory.
        const float* shares = &kernel.valueAtIndex(firstX - corner.x(), y - corner.y());
        float* targets = &seeds.valueAtIndex(firstX, y);
        for (int i = 0; i < columns; ++i)
            targets[i] += shares[i] * strength;
    }
}

void addKernelOnTorus(const FloatGrid& kernel, const QPoint& source, float strength, FloatGrid& seeds)
{
    const QPoint centre(kernel.sizeX() / 2, kernel.sizeY() / 2);
    for (int y = 0; y < kernel.sizeY(); ++y) {
        for (int x = 0; x < kernel.sizeX(); ++x) {
            // A kernel wider than a unit wraps more than once, and several of its pixels then add
            // to the same target.
            const QPoint target = torusTarget(seeds, source, QPoint(x, y) - centre);
            if (seeds.isIndexValid(target))
                seeds.valueAtIndex(target) += kernel.valueAtIndex(x, y) * strength;
        }
    }
}

} // namespace

double DispersalCurve::density(double distance) const
{
    constexpr double smallestDistance = 0.01; // m; keeps the circumference above 0
    // An exponential gives the share per metre of distance; dividing by the circumference at that
    // distance spreads it over the ring and yields a share per m². The second exponential drops
    // out when as2 is not positive.
    const double first = (1.0 - ks) * std::exp(-distance / as1) / as1;
    const double second = as2 > 0.0 ? ks * std::exp(-distance / as2) / as2 : 0.0;
    return (first + second) / (2.0 * pi * std::max(distance, smallestDistance));
}

double DispersalCurve::distanceForDensity(double threshold) const
{
    constexpr double step = 10.0;           // m
    constexpr double maxDistance = 10000.0; // m
    double distance = 0.0;
    // Assumes that the density falls with distance. The result is the first multiple of 10 m at or
    // below the threshold, 0 if the curve starts there, and at most 10000 m.
    while (density(distance) > threshold && distance < maxDistance)
        distance += step;
    return distance;
}

double DispersalCurve::centreIntegral(double radius) const
{
    constexpr int rings = 100;
    const double width = radius / rings;
    double sum = 0.0;
    for (int i = 0; i < rings; ++i)
        sum += density((i + 0.5) * width) * ringArea(i * width, (i + 1) * width);
    return sum;
}

FloatGrid createKernel(const DispersalCurve& curve, double radius, double total)
{
    // A radius of 50 m gives a reach of 2 and a kernel of 5 x 5 pixels. Its corners lie about 56.6
    // m away and are left out. The odd size keeps the source in the middle, which the spreading
    // functions rely on.
    const int reach = static_cast<int>(radius / seedPixelSize);
    FloatGrid kernel(seedPixelSize, 2 * reach + 1, 2 * reach + 1);
    for (int y = -reach; y <= reach; ++y) {
        for (int x = -reach; x <= reach; ++x) {
            const double distance = std::sqrt(x * x + y * y) * seedPixelSize;
            if (distance <= radius)
                kernel.valueAtIndex(reach + x, reach + y) = static_cast<float>(pixelProbability(curve, distance));
        }
    }

    const double sum = kernel.sum();
    if (!(sum > 0.0)) // also the not-a-number of a curve without parameters
        throw IException("create seed kernel: sum of probabilities = 0!");
    // Sampling by pixel and cutting at the radius miss the exact sum, so the shares are scaled to
    // `total`: with a sum of 0.8 and a total of 0.97, a share of 0.4 becomes 0.485.
    for (float& share : kernel)
        share = static_cast<float>(share * (total / sum));
    return kernel;
}

std::vector<LongDistanceRing> longDistanceRings(const DispersalCurve& curve, double from, double to, int count)
{
    // The outer edge is the longer one, so its density weighs more.
    constexpr double outerWeight = 0.6;
    constexpr double innerWeight = 0.4;

    std::vector<LongDistanceRing> rings;
    double inner = from;
    for (int i = 0; i < count; ++i) {
        // All rings are equally wide: from 100 to 500 m with 4 rings, the first spans 100 to 200
        // m. Its area times the mean density is the share of seeds that lands there. A count below
        // 1 gives no rings.
        const double outer = inner + (to - from) / count;
        const double meanDensity = outerWeight * curve.density(outer) + innerWeight * curve.density(inner);
        rings.push_back({inner, outer, ringArea(inner, outer) * meanDensity});
        inner = outer;
    }
    return rings;
}

void spreadSeeds(const FloatGrid& sources, const FloatGrid& kernel, FloatGrid& seeds)
{
    // Each task owns a band of target rows and takes the sources in order, so the sums do not depend on the threads.
    constexpr int rowsPerBand = 16;
    // Sources up to this many rows outside a band still reach into it. With a reach of 2, the band
    // of rows 16 to 31 visits the source rows 14 to 33.
    const int reach = kernel.sizeY() / 2;
    // Rounds up so that the last rows get a band of their own: 40 rows make 3 bands, the last with
    // 8 rows. No locks are needed, since a band writes to its own rows and only reads sources and
    // kernel.
    ParallelRunner::forEach((seeds.sizeY() + rowsPerBand - 1) / rowsPerBand, [&](std::size_t band) {
        const int firstRow = static_cast<int>(band) * rowsPerBand;
        const int endRow = std::min(firstRow + rowsPerBand, seeds.sizeY());
        for (int y = std::max(firstRow - reach, 0); y < std::min(endRow + reach, sources.sizeY()); ++y)
            for (int x = 0; x < sources.sizeX(); ++x)
                if (const float strength = sources.valueAtIndex(x, y); strength > 0.f)
                    addKernel(kernel, {x, y}, strength, seeds, firstRow, endRow);
    });
}

void spreadSeedsOnTorus(const FloatGrid& sources, const FloatGrid& kernel, FloatGrid& seeds)
{
    // Runs in sequence, because sources of the same unit write to the same pixels.
    for (int i = 0; i < sources.count(); ++i)
        if (const float strength = sources.valueAtIndex(i); strength > 0.f)
            addKernelOnTorus(kernel, sources.indexOf(i), strength, seeds);
}

QPoint torusTarget(const FloatGrid& map, const QPoint& source, const QPoint& offset)
{
    const auto wrap = [](int pixel, int origin, int step) {
        // The position within the unit is counted from the project's origin. With 5 pixels per
        // unit, origin 2 and pixel 6, inUnit is 4; a step of 3 gives 6 - 4 + 2 = 4, which is in
        // the same unit again. floorMod() keeps this right for pixels before the origin. There a
        // unit may be cut by the map's edge: pixel 0 with a step of -3 gives -3, so callers must
        // check the result.
        const int inUnit = floorMod(pixel - origin, seedPixelsPerUnit);
        return pixel - inUnit + floorMod(inUnit + step, seedPixelsPerUnit);
    };
    const QPoint origin = map.indexAt(QPointF(0.0, 0.0));
    return {wrap(source.x(), origin.x(), offset.x()), wrap(source.y(), origin.y(), offset.y())};
}
