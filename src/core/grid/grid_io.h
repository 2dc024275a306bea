#pragma once

#include "core/grid/grid.h"

#include <QString>

#include <functional>
#include <string>
#include <type_traits>

class LayeredGridBase;

/// A grid of numbers, a grid of records with a value function, or one layer, seen as text. It refers to the grid and
/// is meant to be passed straight to one of the functions below:
///
///     saveEsriAscii(fileName, lightGrid);
///     saveEsriAscii(fileName, {heightGrid, &HeightGridCell::height});
///     saveEsriAscii(fileName, {layers, layerIndex});
///
/// Integers are written in full, other numbers with six significant digits.
class GridText
{
public:
    template <class T>
    GridText(const Grid<T>& grid) : GridText(grid, [](const T& cell) { return cell; })
    {}

    template <class T, class ValueFunction>
    GridText(const Grid<T>& grid, ValueFunction valueOf)
        : m_geometry(grid), m_appendCell([&grid, valueOf](std::string& text, int index) {
              const auto value = std::invoke(valueOf, grid.valueAtIndex(index));
              if constexpr (std::is_floating_point_v<decltype(value)>)
                  appendReal(text, value);
              else
                  appendInteger(text, static_cast<long long>(value));
          })
    {}

    GridText(const LayeredGridBase& layers, int layer);

    const GridGeometry& geometry() const { return m_geometry; }
    /// Appends the cells of row `y`, each followed by the separator, and CR LF.
    void appendRow(std::string& text, int y, char separator) const;

private:
    static void appendReal(std::string& text, double value);
    static void appendInteger(std::string& text, long long value);

    const GridGeometry& m_geometry;
    std::function<void(std::string&, int index)> m_appendCell;
};

/// Writes an ESRI ASCII raster row by row, with its corner in world coordinates. Raises WriteError, naming the file and
/// the system's reason, when that fails.
void saveEsriAscii(const QString& fileName, const GridText& grid);

/// The same raster as a text.
QString gridToEsriAscii(const GridText& grid);
/// Empty when there is no layer of that name.
QString gridToEsriAscii(const LayeredGridBase& layers, const QString& layerName);

/// The rows alone, the northern one first.
QString gridToString(const GridText& grid, char separator = ';');

/// Replaces `grid` by an ESRI ASCII raster, in the file's own (world) coordinates and with its no-data cells as they
/// are. False when the file is missing or empty; raises IException when it is malformed.
bool loadGridFromFile(Grid<double>& grid, const QString& fileName);
