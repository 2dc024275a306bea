#pragma once

namespace UMO {

class FMStand;

/// The selection thinning: marks well-spaced crop trees among the tallest trees of a stand, and the trees that crowd
/// them as competitors. Tells whether it found as many as planned. The script global "trees" is left holding the
/// stand's trees, the tallest first.
bool markCropTrees(FMStand* stand, int cropTreesPerHa);

} // namespace UMO
