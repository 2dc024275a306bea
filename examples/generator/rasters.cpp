/*
 * Runs a script and writes one text grid for each property of its "rasters" object, with the
 * property's name as the file name. Each cell's value comes from calling the raster's own "value"
 * function at the cell's centre.
 */
#include "rasters.h"

#include "files.h"

#include <QJSEngine>
#include <QJSValueIterator>

namespace {

// The engine returns script errors as values instead of throwing. Unchecked, an error in "value"
// would end up in the grid as a number that is none.
QJSValue checked(const QJSValue& result)
{
    if (result.isError()) {
        fail(QString("%1:%2: %3")
                 .arg(result.property("fileName").toString(), result.property("lineNumber").toString(),
                      result.toString()));
    }
    return result;
}

QByteArray rasterText(const QJSValue& raster)
{
    const int cellSize = raster.property("cellSize").toInt();
    if (cellSize <= 0)
        fail("a raster needs a cellSize of at least 1 m");
    const int margin = raster.property("margin").toInt();
    // The margin is added on both sides: width 100, margin 10 and cellSize 10 give 12 columns,
    // with centres from -5 to 105. A remainder of the division is cut off.
    const int columns = (raster.property("width").toInt() + 2 * margin) / cellSize;
    const int rows = (raster.property("height").toInt() + 2 * margin) / cellSize;
    const auto centre = [=](int index) { return (index + 0.5) * cellSize - margin; };

    QString text = QString("ncols %1\nnrows %2\nxllcorner %3\nyllcorner %3\ncellsize %4\nNODATA_value -9999\n")
                       .arg(columns)
                       .arg(rows)
                       .arg(-margin)
                       .arg(cellSize);
    QJSValue valueAt = raster.property("value");
    // The format lists the northernmost row first, while row 0 lies in the south.
    for (int row = rows - 1; row >= 0; --row) {
        QStringList values;
        for (int column = 0; column < columns; ++column)
            values.append(QString::number(checked(valueAt.call({centre(column), centre(row)})).toNumber()));
        text += values.join(' ') + '\n';
    }
    return text.toUtf8();
}

} // namespace

void writeRasters(const QString& scriptFile, const QDir& destination)
{
    QJSEngine engine;
    checked(engine.evaluate(QString::fromUtf8(readFile(scriptFile)), scriptFile));
    for (QJSValueIterator raster(checked(engine.evaluate("rasters", scriptFile))); raster.hasNext();) {
        raster.next();
        writeFile(destination.filePath(raster.name()), rasterText(raster.value()));
    }
}
