#include "core/grid/esri_raster.h"

#include "core/exception.h"
#include "core/input_number.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct Header
{
    double cols = 0.0;
    double rows = 0.0;
    double west = 0.0;
    double south = 0.0;
    double cellSize = 0.0;
    double noDataValue = EsriRaster::defaultNoDataValue;

    void set(const QString& key, double value);
    bool hasSize() const { return cols >= 1.0 && rows >= 1.0; }
    bool isValid() const
    {
        return hasSize() && cols * rows <= std::numeric_limits<int>::max() && cellSize > 0.0 &&
               std::isfinite(west + south + cellSize);
    }
};

/// A raster has at least one row and one column, and its cells have a size.
void requireHeaderValue(const QString& key, double value, const QString& place)
{
    if (key == "cellsize" && !(value > 0.0))
        throw IException(QString("%1: %2 is no size of a cell; it must be above 0.").arg(place).arg(value));
    if ((key == "ncols" || key == "nrows") && !(value >= 1.0))
        throw IException(QString("%1: %2 is no number of %3; there must be 1 or more.")
                             .arg(place)
                             .arg(value)
                             .arg(key == "ncols" ? "columns" : "rows"));
}

bool isHeaderKey(const QString& key)
{
    return key == "ncols" || key == "nrows" || key == "xllcorner" || key == "yllcorner" || key == "cellsize" ||
           key == "nodata_value";
}

void Header::set(const QString& key, double value)
{
    if (key == "ncols")
        cols = std::trunc(value);
    else if (key == "nrows")
        rows = std::trunc(value);
    else if (key == "xllcorner")
        west = value;
    else if (key == "yllcorner")
        south = value;
    else if (key == "cellsize")
        cellSize = value;
    else
        noDataValue = value;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\t';
}

bool isSeparator(char c)
{
    return isBlank(c) || c == '\n';
}

bool startsData(char c)
{
    return c == '-' || (c >= '0' && c <= '9');
}

/// The number that starts at `token` and fills it up to the next separator; a plus sign may lead. Moves `token` past
/// the number, which the caller checks against the separator; leaves it where it was when no number starts there.
double numberAt(const char*& token, const char* end)
{
    const char* first = *token == '+' && token + 1 != end && token[1] != '-' ? token + 1 : token;
    double value = 0.0;
    const auto [rest, error] = std::from_chars(first, end, value);
    if (error == std::errc())
        token = rest;
    return value;
}

/// Reads through the bytes of a raster file once, the northern row first. Lines, rows and columns are counted from 1 in
/// messages, as an editor and a GIS count them.
class Parser
{
public:
    Parser(std::string& text, const QString& fileName)
        : m_position(text.data()), m_end(text.data() + text.size()), m_fileName(fileName)
    {}

    /// Nothing if no data follow the header.
    std::optional<Header> readHeader();
    Grid<double> readCells(const GridGeometry& geometry, EsriRaster::Cells kind, double noDataValue);

private:
    /// Skips blanks and line ends; false at the end of the text.
    bool skipToToken()
    {
        for (; m_position != m_end && isSeparator(*m_position); ++m_position)
            m_line += *m_position == '\n';
        return m_position != m_end;
    }
    QString line() const { return QString("'%1', line %2").arg(m_fileName).arg(m_line); }

    char* m_position;
    char* m_end;
    int m_line = 1;
    const QString& m_fileName;
};

std::optional<Header> Parser::readHeader()
{
    Header header;
    while (skipToToken()) {
        if (startsData(*m_position))
            return header;
        char* lineEnd = std::find(m_position, m_end, '\n');
        const QString text = QString::fromLatin1(m_position, int(lineEnd - m_position)).simplified();
        const QString key = text.section(' ', 0, 0).toLower();
        const QString value = text.section(' ', 1);
        if (isHeaderKey(key)) {
            const std::optional<double> number = finiteNumber(value);
            const QString place = QString("%1, key '%2'").arg(line(), key);
            if (!number)
                throw IException(notANumberMessage(place, value));
            requireHeaderValue(key, *number, place);
            header.set(key, *number);
        } else if (!text.startsWith('#')) {
            // A header line is a key and a value; a line of other length that follows the size is the first row of
            // data, whatever its first cell holds.
            if (header.hasSize() && text.count(' ') != 1)
                return header;
            throw IException(QString("GISGrid: invalid key %1. (%2)").arg(key, line()));
        }
        m_position = lineEnd;
    }
    return std::nullopt;
}

/// Whether an int holds the cell's value, as an id must be held.
bool isId(double value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

Grid<double> Parser::readCells(const GridGeometry& geometry, EsriRaster::Cells kind, double noDataValue)
{
    // A value and its separator take two bytes, so a damaged header cannot claim more memory than the file justifies.
    if (geometry.count() > (m_end - m_position + 1) / 2)
        throw IException(QString("GISGrid: Unexpected End of File! '%1' is too short for %2 rows (nrows) of %3 "
                                 "values (ncols).")
                             .arg(m_fileName)
                             .arg(geometry.sizeY())
                             .arg(geometry.sizeX()));

    std::replace(m_position, m_end, ',', '.');
    Grid<double> cells(geometry);
    const int cols = cells.sizeX();
    const int rows = cells.sizeY();
    // Values may run on across lines: what must fit the header is their number.
    for (int y = rows - 1; y >= 0; --y) {
        for (int x = 0; x < cols; ++x) {
            if (!skipToToken())
                throw IException(QString("GISGrid: Unexpected End of File! '%1' holds %2 values of data, but nrows %3 "
                                         "times ncols %4 is %5.")
                                     .arg(m_fileName)
                                     .arg(qint64(rows - 1 - y) * cols + x)
                                     .arg(rows)
                                     .arg(cols)
                                     .arg(geometry.count()));
            const char* token = m_position;
            const char* numberEnd = token;
            const double value = numberAt(numberEnd, m_end);
            const bool isNumber =
                numberEnd != token && (numberEnd == m_end || isSeparator(*numberEnd)) && std::isfinite(value);
            if (!isNumber || (kind == EsriRaster::Cells::ids && !isId(value) && value != noDataValue)) {
                m_position = std::find_if(m_position, m_end, isSeparator);
                const QString place = QString("%1, row %2, column %3").arg(line()).arg(rows - y).arg(x + 1);
                const QString text = QString::fromLatin1(token, int(m_position - token));
                if (!isNumber)
                    throw IException(notANumberMessage(place, text));
                throw IException(QString("%1: %2 is no id: an id is a number from %3 to %4.")
                                     .arg(place, quotedInput(text))
                                     .arg(std::numeric_limits<int>::min())
                                     .arg(std::numeric_limits<int>::max()));
            }
            m_position += numberEnd - token;
            cells.valueAtIndex(x, y) = value;
        }
    }
    if (skipToToken())
        throw IException(
            QString("%1: more values of data than nrows %2 times ncols %3.").arg(line()).arg(rows).arg(cols));
    return cells;
}

/// Not a QByteArray, which ends at 2 GB.
std::string readBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::string bytes(file.size(), '\0');
    bytes.resize(std::max<qint64>(file.read(bytes.data(), qint64(bytes.size())), 0));
    return bytes;
}

} // namespace

std::optional<EsriRaster> EsriRaster::read(const QString& fileName, const QString& onlyHeaderMessage, Cells cells)
{
    std::string text = readBytes(fileName);
    if (text.empty()) {
        qDebug() << "GISGrid: file" << fileName << "not present or empty.";
        return std::nullopt;
    }

    Parser parser(text, fileName);
    const std::optional<Header> header = parser.readHeader();
    if (!header)
        throw IException(onlyHeaderMessage);
    if (!header->isValid())
        throw IException(QString("GISGrid: invalid header in file %1: it must give ncols, nrows and cellsize, and "
                                 "at most %2 cells.")
                             .arg(fileName)
                             .arg(std::numeric_limits<int>::max()));

    const double size = header->cellSize;
    const QRectF rect(header->west, header->south, header->cols * size, header->rows * size);
    return EsriRaster{
        parser.readCells({rect, float(size), int(header->cols), int(header->rows)}, cells, header->noDataValue), size,
        header->noDataValue};
}
