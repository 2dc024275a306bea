#pragma once

#include "model/landscape/height_grid.h"

#include <QRectF>

// The project area is the part of the world that is simulated. The height grid holds its outline, and tells where
// forest that is not simulated stands next to it.

/// Takes everything beyond `world` out of the project area and treats it as forest.
void surroundWithForest(HeightGrid& heightGrid, const QRectF& world);

/// Cells with a negative stand id lie outside the project area; those below -1 are forest.
void outlineFromStands(HeightGrid& heightGrid, const Grid<int>& standIds);

/// Only the cells whose `brightness` is white belong to the project area.
void outlineFromMask(HeightGrid& heightGrid, const FloatGrid& brightness);

/// Marks the forest outside that borders on the project area as radiating.
void markRadiatingCells(HeightGrid& heightGrid);

/// Casts the shade of the radiating cells into the project area, and returns their number.
int shadeForestEdge(FloatGrid& lightGrid, const HeightGrid& heightGrid);
