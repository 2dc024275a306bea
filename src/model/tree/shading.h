#pragma once

// How a crown shades the light grid: the rule for one cell, and its fast application to many.

/// What decides how strongly a tree's stamp acts.
struct Crown
{
    float height;  ///< of the tree, m
    float opacity; ///< 0..1
};

/// The share of a cell's light that a crown lets through. Its influence falls off by one metre of height for every
/// metre of `distance` from the stem, and counts in full only where it reaches the dominant height of the canopy.
inline float shadingFactor(Crown crown, float stampValue, float distance, float dominantHeight)
{
    constexpr float darkest = 0.02f;
    const float reach = crown.height - distance;
    const float relativeReach = (reach > 0.f ? reach : 0.f) / dominantHeight;
    const float factor = 1.f - stampValue * crown.opacity * (relativeReach < 1.f ? relativeReach : 1.f);
    return factor > darkest ? factor : darkest;
}

/// A rectangle of a stamp, laid on the light grid. The pointers lead to its first cell; a stride is the number of cells
/// from one row to the next.
struct ShadedArea
{
    int columns;
    int rows;
    const float* stampValues;
    const float* distances;
    int stampStride;
    const float* dominantHeights;
    int dominantStride;
    float* light;
    int lightStride;
};

/// Multiplies every light cell of the area by its shadingFactor(), with the widest vector instructions that the
/// processor has. The result does not depend on them, and no cell outside the area is read or written.
void applyShade(Crown crown, const ShadedArea& area);
/// What applyShade() falls back on without AVX-512.
void applyShadeUpToAvx2(Crown crown, const ShadedArea& area);
/// The last resort: it needs only the instructions that every processor has.
void applyShadeBaseline(Crown crown, const ShadedArea& area);
