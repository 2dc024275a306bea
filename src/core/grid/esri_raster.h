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

    /// What the cells stand for: measures, or ids (of stands, of rows of a table), which an int must hold.
    enum class Cells { numbers, ids };

    /// Nothing, with a debug message, when the file is missing or empty. A malformed file raises IException, with the
    /// text `onlyHeaderMessage` if it ends within the header. NaN and infinity are no cell value; a grid of ids
    /// refuses, too, a value that no int holds, unless it is the no-data value.
    static std::optional<EsriRaster> read(const QString& fileName, const QString& onlyHeaderMessage,
                                          Cells cells = Cells::numbers);
};
