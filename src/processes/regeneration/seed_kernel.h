#pragma once

// How far seeds travel: the dispersal curve of a species and its two discrete forms, a kernel of 20 m pixels for the
// bulk of the seeds and rings for the few that go further.

#include "core/grid/grid.h"

#include <vector>

constexpr double seedPixelSize = 20.0; ///< m
constexpr int lightCellsPerSeedPixel = 10;
constexpr int seedPixelsPerUnit = 5; ///< along one side

/// The distances that seeds travel, as a mix of two exponential distributions.
struct DispersalCurve
{
    double as1 = 0.0; ///< m, mean distance of the first component
    double as2 = 0.0; ///< m, mean distance of the second; 0 if there is none
    double ks = 0.0;  ///< share of the second component

    /// The share of a source's seeds that lands on one m² at this distance (m).
    double density(double distance) const;
    /// The distance (m, in steps of 10 m) at which the density has fallen to `threshold`.
    double distanceForDensity(double threshold) const;
    /// The share of the seeds that lands within `radius` (m) of the source.
    double centreIntegral(double radius) const;
};

/// The share of the seeds of the centre pixel that lands on each pixel within `radius` (m), scaled to add up to
/// `total`. Raises IException when no seeds land anywhere.
FloatGrid createKernel(const DispersalCurve& curve, double radius, double total);

/// A ring around a seed source, beyond the reach of the kernel.
struct LongDistanceRing
{
    double inner = 0.0;       ///< m
    double outer = 0.0;       ///< m
    double probability = 0.0; ///< share of the seeds that lands in the ring
};

/// `count` rings of equal width between two distances (m).
std::vector<LongDistanceRing> longDistanceRings(const DispersalCurve& curve, double from, double to, int count);

/// Adds the kernel, weighted by the source's value, to `seeds` around every positive pixel of `sources`.
void spreadSeeds(const FloatGrid& sources, const FloatGrid& kernel, FloatGrid& seeds);
/// The same on a torus, where seeds stay in the resource unit of their source.
void spreadSeedsOnTorus(const FloatGrid& sources, const FloatGrid& kernel, FloatGrid& seeds);

/// The pixel of `map` at `offset` from `source`, when what leaves a resource unit enters it from the other side.
QPoint torusTarget(const FloatGrid& map, const QPoint& source, const QPoint& offset);
