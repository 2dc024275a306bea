#include "core/grid/esri_raster.h"

#include "core/exception.h"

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
    bool isValid() const
    {
        return cols >= 1.0 && rows >= 1.0 && cols * rows <= std::numeric_limits<int>::max() && cellSize > 0.0 &&
               std::isfinite(west + south + cellSize);
    }
};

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
    else if (key == "nodata_value")
        noDataValue = value;
    else
        throw IException(QString("GISGrid: invalid key %1.").arg(key));
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool startsData(char c)
{
    return c == '-' || (c >= '0' && c <= '9');
}

/// The number at the start of a token; 0 if there is none.
double leadingNumber(const char* token, const char* end)
{
    double value = 0.0;
    std::from_chars(*token == '+' ? token + 1 : token, end, value);
    return value;
}

/// Reads through the bytes of a raster file once.
class Parser
{
public:
    explicit Parser(std::string& text) : m_position(text.data()), m_end(text.data() + text.size()) {}

    /// Nothing if no data follow the header.
    std::optional<Header> readHeader();
    Grid<double> readCells(const GridGeometry& geometry);

private:
    bool skipSeparators()
    {
        m_position = std::find_if_not(m_position, m_end, isSeparator);
        return m_position != m_end;
    }

    char* m_position;
    char* m_end;
};

std::optional<Header> Parser::readHeader()
{
    Header header;
    while (skipSeparators()) {
        if (startsData(*m_position))
            return header;
        char* lineEnd = std::find(m_position, m_end, '\n');
        const QString line = QString::fromLatin1(m_position, int(lineEnd - m_position)).simplified();
        if (!line.isEmpty() && !line.startsWith('#'))
            header.set(line.section(' ', 0, 0).toLower(), line.section(' ', 1).toDouble());
        m_position = lineEnd;
    }
    return std::nullopt;
}

Grid<double> Parser::readCells(const GridGeometry& geometry)
{
    const auto endOfFile = [] { return IException("GISGrid: Unexpected End of File!"); };

    // A value and its separator take two bytes, so a damaged header cannot claim more memory than the file justifies.
    if (geometry.count() > (m_end - m_position + 1) / 2)
        throw endOfFile();

    std::replace(m_position, m_end, ',', '.');
    Grid<double> cells(geometry);
    for (int y = cells.sizeY() - 1; y >= 0; --y) {
        for (int x = 0; x < cells.sizeX(); ++x) {
            if (!skipSeparators())
                throw endOfFile();
            const char* token = m_position;
            m_position = std::find_if(m_position, m_end, isSeparator);
            cells.valueAtIndex(x, y) = leadingNumber(token, m_position);
        }
    }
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

std::optional<EsriRaster> EsriRaster::read(const QString& fileName, const QString& onlyHeaderMessage)
{
    std::string text = readBytes(fileName);
    if (text.empty()) {
        qDebug() << "GISGrid: file" << fileName << "not present or empty.";
        return std::nullopt;
    }

    Parser parser(text);
    const std::optional<Header> header = parser.readHeader();
    if (!header)
        throw IException(onlyHeaderMessage);
    if (!header->isValid())
        throw IException(QString("GISGrid: invalid header in file %1.").arg(fileName));

    const double size = header->cellSize;
    const QRectF rect(header->west, header->south, header->cols * size, header->rows * size);
    return EsriRaster{parser.readCells({rect, float(size), int(header->cols), int(header->rows)}), size,
                      header->noDataValue};
}
