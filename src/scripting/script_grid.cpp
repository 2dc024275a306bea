/*
 * Gives scripts a raster of decimal numbers whose cells are reached by index or by position in
 * metres, and which can be created, loaded, resampled, aggregated, copied and saved as a whole.
 * The cells are held by a shared pointer that may be empty, so methods test for a valid grid
 * before they touch them, and the reading ones then answer with a fixed value such as -1 or 0.
 * Methods that put other cells in place first ask mayReplaceCells(), because a grid shared with
 * the model must stay the same object. Changing values or the origin remains possible on such a
 * grid.
 */
#include "scripting/script_grid.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/helper.h"
#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "scripting/script_support.h"

#include <QDebug>
#include <QFileInfo>

#include <atomic>
#include <limits>
#include <new>

namespace {

// Count over all grids of the program; atomic, so that grids made or deleted in different threads
// are counted correctly.
std::atomic<int> createdCount = 0;
std::atomic<int> deletedCount = 0;

/// Where the model's origin lies in the world.
QPointF worldOffset()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    return {xml.valueDouble("model.world.location.x"), xml.valueDouble("model.world.location.y")};
}

} // namespace

// The other constructors delegate to this one, so each grid is counted exactly once.
ScriptGrid::ScriptGrid()
{
    qRegisterMetaType<ScriptGrid*>();
    ++createdCount;
}

// A QObject becomes the parent, a string is loaded as a file. If loading fails the object still
// exists, but without cells, so scripts have to test whether it is valid.
ScriptGrid::ScriptGrid(const QJSValue& argument) : ScriptGrid()
{
    guarded([&] {
        if (QObject* parent = argument.toQObject())
            setParent(parent);
        else if (argument.isString())
            load(argument.toString());
        else
            ScriptCall("new Grid")
                .refuse("the argument", ScriptCall::describe(argument),
                        "the name of a raster file, or nothing for a grid without cells");
    });
}

ScriptGrid::ScriptGrid(Grid<double>& grid, QObject* parent) : ScriptGrid()
{
    setParent(parent);
    // The deleter does nothing because the grid belongs to the caller, who must keep it alive for
    // as long as this object uses it.
    m_grid.reset(&grid, [](Grid<double>*) {});
    m_isBorrowed = true;
}

ScriptGrid::~ScriptGrid()
{
    // The result of the increment is kept, so the message shows the count that belongs to this
    // deletion even if another grid is deleted meanwhile.
    const int deleted = ++deletedCount;
    qDebug() << "ScriptGrid::balance: created:" << createdCount.load() << "deleted:" << deleted;
}

// Takes the grid by value: the wrapper gets cells of its own, and a caller who no longer needs the
// grid can move it in. An empty grid gives a wrapper without cells.
QJSValue ScriptGrid::wrapGrid(Grid<double> grid, const QString& name)
{
    auto* scriptGrid = new ScriptGrid;
    if (!grid.isEmpty())
        scriptGrid->adopt(std::move(grid));
    if (!name.isEmpty())
        scriptGrid->setName(name);
    return ScriptRunner::give(scriptGrid);
}

std::shared_ptr<Grid<double>> ScriptGrid::shareGrid()
{
    if (!isValid())
        return nullptr;
    // From here on both holders see the same cells, so replacing them on this side would leave the
    // other one with the old grid. Without cells nothing is shared and the flag stays as it is.
    m_isBorrowed = true;
    return m_grid;
}

bool ScriptGrid::mayReplaceCells(const char* operation) const
{
    if (m_isBorrowed)
        qWarning("ScriptGrid::%s(): the grid is in use by the model and cannot be replaced.", operation);
    return !m_isBorrowed;
}

int ScriptGrid::cellsize() const
{
    // Decimals are lost: a cell size of 2.5 m is given as 2.
    return m_grid ? wholePart(m_grid->cellsize()) : -1;
}

bool ScriptGrid::create(const QJSValue& awidth, const QJSValue& aheight, const QJSValue& acellsize)
{
    return guarded([&] {
        const ScriptCall call("Grid.create");
        const int width = call.wholeNumber(awidth, "the number of columns", 1);
        const int height = call.wholeNumber(aheight, "the number of rows", 1);
        const int cellSize = call.wholeNumber(acellsize, "the cell size (m)", 1);
        // Multiplied as double, since the product of two int values could overflow: 50000 x 50000
        // gives 2500000000, above the limit of 2147483647.
        if (double(width) * height > std::numeric_limits<int>::max())
            call.fail(QString("%1 x %2 cells are more than a grid holds; give at most %3 cells")
                          .arg(width)
                          .arg(height)
                          .arg(std::numeric_limits<int>::max()));
        if (!mayReplaceCells("create"))
            return false;
        const QRectF extent(0.0, 0.0, double(width) * cellSize, double(height) * cellSize);
        try {
            // The new grid is complete before adopt() receives it, so if there is no memory for
            // its cells the old ones are still in place.
            adopt(Grid<double>(GridGeometry(extent, float(cellSize), width, height)));
            return true;
        } catch (const std::bad_alloc&) {
            qWarning() << "ScriptGrid::create(): not enough memory for" << width << "x" << height << "cells";
            return false;
        }
    });
}

void ScriptGrid::setOrigin(const QJSValue& x, const QJSValue& y)
{
    guarded([&] {
        const QPointF corner = point(ScriptCall("Grid.setOrigin"), x, y);
        // Only the position changes; size and cell values stay.
        if (m_grid)
            m_grid->setMetricRect(QRectF(corner, m_grid->metricRect().size()));
    });
}

QJSValue ScriptGrid::copy() const
{
    // The name is not passed on to the copy. Without cells the result is undefined.
    return guarded([&] { return isValid() ? wrapGrid(*m_grid) : QJSValue(); });
}

void ScriptGrid::clear()
{
    // Sets the cells to 0 but keeps the grid and its size, so it is also allowed while the model
    // uses the grid.
    if (isValid())
        m_grid->initialize(0.0);
}

QString ScriptGrid::info() const
{
    if (!isValid())
        return "not valid / empty.";
    // The numbers in the text refer to the order of the arguments, so the cell size, given last,
    // is %5. All are replaced in one pass, which leaves a % sign in the grid name untouched.
    return QString("grid-dimensions: %1/%2 (cellsize: %5, N cells: %3), grid-name='%4'")
        .arg(QString::number(width()), QString::number(height()), QString::number(count()), m_name,
             QString::number(m_grid->cellsize()));
}

void ScriptGrid::save(const QString& fileName) const
{
    guarded([&] {
        const QString path = GlobalSettings::instance().path(fileName);
        // Without cells no file is written, and no message appears.
        if (!isValid())
            return;
        saveEsriAscii(path, *m_grid);
        qDebug() << "saved grid " << m_name << " to " << path;
    });
}

bool ScriptGrid::load(const QString& fileName)
{
    return guarded([&] {
        if (!mayReplaceCells("load"))
            return false;
        const QString path = GlobalSettings::instance().path(fileName);
        // Provides an empty grid for the reader to fill, as there may have been none. The previous
        // cells are gone from here on, even if loading fails.
        adopt({});
        const QString failure = rasterFailure(path, [&] { return loadGridFromFile(*m_grid, path); });
        if (!failure.isEmpty()) {
            // Drops whatever was read before the failure, so that no half-filled grid remains.
            adopt({});
            ScriptCall("Grid.load").warn(failure + "; the grid has no cells and the result is false");
            return false;
        }
        // Turns world coordinates into those of the model: with the origin at x = 500000, a raster
        // that starts at 500100 starts at 100 afterwards.
        m_grid->setMetricRect(m_grid->metricRect().translated(-worldOffset()));
        // Ends at the first dot: "dem.v2.asc" gives "dem".
        m_name = QFileInfo(path).baseName();
        return isValid();
    });
}

QJSValue ScriptGrid::resample(const QJSValue& grid_object)
{
    return guarded([&]() -> QJSValue {
        if (!isValid()) {
            qDebug() << "ERROR in ScriptGrid::resample(): not a valid grid!";
            return {};
        }
        const ScriptGrid* pattern = from(grid_object);
        if (!pattern || !pattern->isValid()) {
            ScriptCall("Grid.resample")
                .warn(QString("the grid to take the cells of is %1, not a grid with cells; the grid stays as it was "
                              "and the result is undefined")
                          .arg(pattern ? QStringLiteral("a grid without cells") : ScriptCall::describe(grid_object)));
            return {};
        }
        if (!mayReplaceCells("resample"))
            return {};

        // The cast copies only the geometry of the pattern, not its values.
        Grid<double> resampled(static_cast<const GridGeometry&>(*pattern->m_grid));
        // Each new cell takes the value found at its centre, without averaging. From 10 m to 2 m
        // cells, 25 cells share one value; the other way round, one of 25 values is used. Cells
        // whose centre lies outside the old grid keep their initial value.
        for (int index = 0; index < resampled.count(); ++index)
            if (const double* cell = m_grid->cellAt(resampled.cellCenterPoint(index)))
                resampled.valueAtIndex(index) = *cell;
        adopt(std::move(resampled));
        // Returns this same grid, now with other cells, and not a new one.
        return ScriptRunner::give(this);
    });
}

void ScriptGrid::aggregate(const QJSValue& factor)
{
    guarded([&] {
        constexpr int largestFactor = 46340; // its square still fits into an int
        const int blockSize = ScriptCall("Grid.aggregate").wholeNumber(factor, "the factor", 1, largestFactor);
        // An error for the script, whereas resample() only writes a message in this case.
        if (!isValid())
            throw IException("ERROR in ScriptGrid::aggregate(): not a valid grid!");
        if (mayReplaceCells("aggregate"))
            adopt(m_grid->averaged(blockSize));
    });
}

QPoint ScriptGrid::cellIndex(const ScriptCall& call, const QJSValue& x, const QJSValue& y)
{
    // No range is given, so callers must test the index against the grid before using it.
    return {call.wholeNumberAsRead(x, "the column"), call.wholeNumberAsRead(y, "the row")};
}

QPointF ScriptGrid::point(const ScriptCall& call, const QJSValue& x, const QJSValue& y)
{
    return {call.number(x, "x (m)"), call.number(y, "y (m)")};
}

double ScriptGrid::value(const QJSValue& x, const QJSValue& y) const
{
    return guarded([&] {
        const QPoint cell = cellIndex(ScriptCall("Grid.value"), x, y);
        // A stored -1 looks the same as a missing cell; isIndexValid() tells them apart.
        return isValid() && m_grid->isIndexValid(cell) ? m_grid->valueAtIndex(cell) : -1.0;
    });
}

void ScriptGrid::setValue(const QJSValue& x, const QJSValue& y, const QJSValue& value)
{
    guarded([&] {
        const ScriptCall call("Grid.setValue");
        const QPoint cell = cellIndex(call, x, y);
        const double number = call.number(value, "the value");
        // On a borrowed or shared grid the value is written into the cells that the model uses.
        if (isValid() && m_grid->isIndexValid(cell))
            m_grid->valueAtIndex(cell) = number;
        else
            qWarning("Grid.setValue: the cell (%d, %d) is not in the grid '%s'; nothing is set.", cell.x(), cell.y(),
                     qUtf8Printable(m_name));
    });
}

double ScriptGrid::valueAt(const QJSValue& x, const QJSValue& y) const
{
    return guarded([&] {
        const QPointF where = point(ScriptCall("Grid.valueAt"), x, y);
        // Null stands for both a grid without cells and a point outside it.
        const double* cell = isValid() ? m_grid->cellAt(where) : nullptr;
        return cell ? *cell : -1.0;
    });
}

void ScriptGrid::setValueAt(const QJSValue& x, const QJSValue& y, const QJSValue& value)
{
    guarded([&] {
        const ScriptCall call("Grid.setValueAt");
        const QPointF where = point(call, x, y);
        const double number = call.number(value, "the value");
        if (double* cell = isValid() ? m_grid->cellAt(where) : nullptr)
            *cell = number;
        else
            qWarning("Grid.setValueAt: the point (%g, %g) m is not in the grid '%s'; nothing is set.", where.x(),
                     where.y(), qUtf8Printable(m_name));
    });
}

double ScriptGrid::metricX(const QJSValue& indexx) const
{
    return guarded([&] {
        const int column = ScriptCall("Grid.metricX").wholeNumber(indexx, "the column");
        // The column is not compared with the width. Row 0 is only a filler, as x does not depend
        // on it. With 10 m cells starting at 0, column 3 gives its centre, 35.
        return isValid() ? m_grid->cellCenterPoint(QPoint(column, 0)).x() : 0.0;
    });
}

double ScriptGrid::metricY(const QJSValue& indexy) const
{
    return guarded([&] {
        const int row = ScriptCall("Grid.metricY").wholeNumber(indexy, "the row");
        return isValid() ? m_grid->cellCenterPoint(QPoint(0, row)).y() : 0.0;
    });
}

int ScriptGrid::indexX(const QJSValue& meterx) const
{
    return guarded([&] {
        const double x = ScriptCall("Grid.indexX").number(meterx, "x (m)");
        // Counts from the left edge: with 10 m cells starting at 100, x = 137 gives 3.7 and so
        // column 3. The result may lie beyond the last column.
        return isValid() ? wholePart((x - m_grid->metricRect().left()) / m_grid->cellsize()) : -1;
    });
}

int ScriptGrid::indexY(const QJSValue& metery) const
{
    return guarded([&] {
        const double y = ScriptCall("Grid.indexY").number(metery, "y (m)");
        // top() is the smallest y of the rectangle, so rows count upwards from there.
        return isValid() ? wholePart((y - m_grid->metricRect().top()) / m_grid->cellsize()) : -1;
    });
}

bool ScriptGrid::isIndexValid(const QJSValue& x, const QJSValue& y) const
{
    return guarded([&] {
        const QPoint cell = cellIndex(ScriptCall("Grid.isIndexValid"), x, y);
        return isValid() && m_grid->isIndexValid(cell);
    });
}

bool ScriptGrid::isCoordValid(const QJSValue& x, const QJSValue& y) const
{
    return guarded([&] {
        const QPointF where = point(ScriptCall("Grid.isCoordValid"), x, y);
        return isValid() && m_grid->coordValid(where);
    });
}
