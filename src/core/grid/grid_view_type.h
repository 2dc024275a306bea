#pragma once

/// The colour schemes in which the viewer paints a grid. Scripts use the numbers.
enum GridViewType : int {
    // Ramps from the smallest value to the largest.
    GridViewRainbow = 0,
    GridViewRainbowReverse = 1,
    GridViewGray = 2,
    GridViewGrayReverse = 3,
    GridViewHeat = 4,
    GridViewGreens = 5,
    GridViewReds = 6,
    GridViewBlues = 7,
    GridViewTurbo = 8,

    // Palettes with one colour for each class.
    GridViewBrownGreen = 10,
    GridViewPaired = 11,
    GridViewTerrain = 12,
    GridViewCustom = 14 ///< the colours are given by the caller
};
