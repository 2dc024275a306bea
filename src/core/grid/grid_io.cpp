/*
 * Writes grids as text and loads ESRI ASCII rasters into plain grids. GridText supplies the cells
 * row by row, and a sink takes each finished piece, either into a file or onto a string, so both
 * outputs share one formatting path. Grids are written with their corner in world coordinates, and
 * loaded cells keep the world coordinates of their file.
 */
#include "core/grid/grid_io.h"

#include "core/exception.h"
#include "core/file_writer.h"
#include "core/grid/esri_raster.h"
#include "core/grid/gis_grid.h"
#include "core/grid/layered_grid.h"

#include <QDebug>
#include <QFile>

#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

constexpr int significantDigits = 6;
constexpr int cornerDecimals = 6;

using TextSink = std::function<void(const std::string&)>;

std::string esriHeader(const GridGeometry& grid)
{
    const QPointF corner = GisGrid::modelToWorld(grid.metricRect().topLeft());
    return QString("ncols %1\r\nnrows %2\r\nxllcorner %3\r\nyllcorner %4\r\ncellsize %5\r\nNODATA_value %6\r\n")
        .arg(grid.sizeX())
        .arg(grid.sizeY())
        .arg(corner.x(), 0, 'f', cornerDecimals)
        .arg(corner.y(), 0, 'f', cornerDecimals)
        .arg(grid.cellsize(), 0, 'g', significantDigits)
        .arg(EsriRaster::defaultNoDataValue)
        .toStdString();
}

// Runs from the highest y down, because row 0 is the southern row and the text begins with the
// northern one.
void writeRows(const GridText& grid, char separator, const TextSink& write)
{
    std::string row;
    for (int y = grid.geometry().sizeY() - 1; y >= 0; --y) {
        row.clear();
        grid.appendRow(row, y, separator);
        write(row);
    }
}

void writeEsriAscii(const GridText& grid, const TextSink& write)
{
    write(esriHeader(grid.geometry()));
    writeRows(grid, ' ', write);
}

// The sink refers to `text` and must not outlive it.
TextSink appendingTo(QString& text)
{
    return [&text](const std::string& part) { text += QLatin1String(part.data(), int(part.size())); };
}

} // namespace

// The cell function keeps a reference to `layers`, which therefore has to live as long as this
// object.
GridText::GridText(const LayeredGridBase& layers, int layer)
    : m_geometry(layers.geometry()),
      m_appendCell([&layers, layer](std::string& text, int index) { appendReal(text, layers.value(index, layer)); })
{}

// The separator also follows the last cell, so a row of 1 and 2 becomes "1 2 " before the line
// end.
void GridText::appendRow(std::string& text, int y, char separator) const
{
    for (int x = 0; x < m_geometry.sizeX(); ++x) {
        m_appendCell(text, m_geometry.linearIndex(x, y));
        text += separator;
    }
    text += "\r\n";
}

void GridText::appendReal(std::string& text, double value)
{
    if (std::isnan(value))
        value = std::abs(value); // "-nan" would depend on the processor
    char digits[32];
    // Independent of the locale, so the decimal sign is a point. Six significant digits turn
    // 1234567 into 1.23457e+06.
    char* end = std::to_chars(digits, std::end(digits), value, std::chars_format::general, significantDigits).ptr;
    text.append(digits, end);
}

void GridText::appendInteger(std::string& text, long long value)
{
    char digits[32];
    text.append(digits, std::to_chars(digits, std::end(digits), value).ptr);
}

void saveEsriAscii(const QString& fileName, const GridText& grid)
{
    FileWriter file(fileName);
    if (!file.failed())
        writeEsriAscii(grid, [&](const std::string& part) { file.write(part); });
    file.commitOrRaise("raster");
}

QString gridToEsriAscii(const GridText& grid)
{
    QString text;
    writeEsriAscii(grid, appendingTo(text));
    return text;
}

QString gridToEsriAscii(const LayeredGridBase& layers, const QString& layerName)
{
    const int layer = layers.indexOf(layerName);
    // An unknown layer name gives an empty string, without even a header.
    return layer < 0 ? QString() : gridToEsriAscii({layers, layer});
}

QString gridToString(const GridText& grid, char separator)
{
    QString text;
    writeRows(grid, separator, appendingTo(text));
    return text;
}

bool loadGridFromFile(Grid<double>& grid, const QString& fileName)
{
    if (!QFile(fileName).open(QIODevice::ReadOnly)) {
        qDebug() << "Grid::loadGridFromFile: " << fileName << "does not exist!";
        return false;
    }
    std::optional<EsriRaster> raster =
        EsriRaster::read(fileName, "Grid load from ASCII file: unexpected end of file. File: " + fileName);
    // The target is replaced only after a successful read; an empty file or an exception leaves it
    // as it was.
    if (raster)
        grid = std::move(raster->cells);
    return raster.has_value();
}
