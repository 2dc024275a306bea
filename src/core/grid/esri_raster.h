#pragma once

#include "core/grid/grid.h"

#include <QString>

#include <optional>

/// The cells and the header of an ESRI ASCII raster file, in the file's own (world) coordinates.
struct EsriRaster
{
    static constexpr int defaultNoDataValue = -9999;

    Grid<double> cells;    ///< no-data cells hold `noDataValue`
    double cellSize = 1.0; ///< in full precision, unlike the grid's
    double noDataValue = defaultNoDataValue;

    /// Nothing, with a debug message, when the file is missing or empty. A malformed file raises IException, with the
    /// text `onlyHeaderMessage` if it ends within the header.
    static std::optional<EsriRaster> read(const QString& fileName, const QString& onlyHeaderMessage);
};
