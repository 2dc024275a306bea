#pragma once

#include "core/grid/grid.h"

#include <QImage>

// Grids as pictures, one pixel for each cell. Row 0 of the grid, the southern one, is the top of the picture. These
// functions may be called from any thread.

/// From black at `minValue` to white at `maxValue`.
QImage gridToImage(const FloatGrid& grid, double minValue, double maxValue);

/// In grey levels or along the viewer's ramp of hues from blue to red; `reversed` turns either round. Values are
/// clamped to the range.
QImage gridToImage(const FloatGrid& grid, bool grey, double minValue, double maxValue, bool reversed);

/// Writes a picture to a file. A failure is logged as a warning and gives false.
bool saveImage(const QImage& image, const QString& fileName);

/// Fills the cells that the picture covers with its brightness, 0..1. A grid without cells is given one of 1 m for each
/// pixel. Raises IException when the file cannot be read.
void loadFromImage(FloatGrid& grid, const QString& fileName);
