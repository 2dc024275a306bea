#pragma once

#include "core/grid/grid.h"

#include <QImage>

// Grids as grey-scale pictures, one pixel for each cell. Row 0 of the grid, the southern one, is the top of the
// picture. These functions may be called from any thread.

/// From black at `minValue` to white at `maxValue`.
QImage gridToImage(const FloatGrid& grid, double minValue, double maxValue);

/// Writes gridToImage() to a file. A failure is logged as a warning and gives false.
bool saveGridImage(const FloatGrid& grid, double minValue, double maxValue, const QString& fileName);

/// Fills the cells that the picture covers with its brightness, 0..1. A grid without cells is given one of 1 m for each
/// pixel. Raises IException when the file cannot be read.
void loadFromImage(FloatGrid& grid, const QString& fileName);
