#include "scripting/script_grid.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/script/script_guard.h"
#include "scripting/script_support.h"

#include <QDebug>
#include <QFileInfo>

#include <atomic>
#include <limits>
#include <new>

namespace {

std::atomic<int> createdCount = 0;
std::atomic<int> deletedCount = 0;

/// Where the model's origin lies in the world.
QPointF worldOffset()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    return {xml.valueDouble("model.world.location.x"), xml.valueDouble("model.world.location.y")};
}

} // namespace

ScriptGrid::ScriptGrid(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<ScriptGrid*>();
    ++createdCount;
}

ScriptGrid::ScriptGrid(const QString& fileName) : ScriptGrid()
{
    load(fileName);
}

ScriptGrid::ScriptGrid(Grid<double>& grid, QObject* parent) : ScriptGrid(parent)
{
    m_grid.reset(&grid, [](Grid<double>*) {});
    m_isBorrowed = true;
}

ScriptGrid::~ScriptGrid()
{
    const int deleted = ++deletedCount;
    qDebug() << "ScriptGrid::balance: created:" << createdCount.load() << "deleted:" << deleted;
}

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
    return m_grid ? wholePart(m_grid->cellsize()) : -1;
}

bool ScriptGrid::create(int awidth, int aheight, int acellsize)
{
    return guarded([&] {
        if (!mayReplaceCells("create"))
            return false;
        if (std::min({awidth, aheight, acellsize}) < 1 || double(awidth) * aheight > std::numeric_limits<int>::max()) {
            qWarning() << "ScriptGrid::create(): invalid size:" << awidth << "x" << aheight << "cells of" << acellsize
                       << "m";
            return false;
        }
        const QRectF extent(0.0, 0.0, double(awidth) * acellsize, double(aheight) * acellsize);
        try {
            adopt(Grid<double>(GridGeometry(extent, float(acellsize), awidth, aheight)));
            return true;
        } catch (const std::bad_alloc&) {
            qWarning() << "ScriptGrid::create(): not enough memory for" << awidth << "x" << aheight << "cells";
            return false;
        }
    });
}

void ScriptGrid::setOrigin(double x, double y)
{
    if (m_grid)
        m_grid->setMetricRect(QRectF(QPointF(x, y), m_grid->metricRect().size()));
}

QJSValue ScriptGrid::copy() const
{
    return guarded([&] { return isValid() ? wrapGrid(*m_grid) : QJSValue(); });
}

void ScriptGrid::clear()
{
    if (isValid())
        m_grid->initialize(0.0);
}

QString ScriptGrid::info() const
{
    if (!isValid())
        return "not valid / empty.";
    return QString("grid-dimensions: %1/%2 (cellsize: %5, N cells: %3), grid-name='%4'")
        .arg(QString::number(width()), QString::number(height()), QString::number(count()), m_name,
             QString::number(m_grid->cellsize()));
}

void ScriptGrid::save(const QString& fileName) const
{
    guarded([&] {
        const QString path = GlobalSettings::instance().path(fileName);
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
        adopt({});
        if (!loadGridFromFile(*m_grid, path))
            return false;
        m_grid->setMetricRect(m_grid->metricRect().translated(-worldOffset()));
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
            qDebug() << "ERROR in ScriptGrid::resample(): grid_object is not a valid grid!";
            return {};
        }
        if (!mayReplaceCells("resample"))
            return {};

        Grid<double> resampled(static_cast<const GridGeometry&>(*pattern->m_grid));
        for (int index = 0; index < resampled.count(); ++index)
            if (const double* cell = m_grid->cellAt(resampled.cellCenterPoint(index)))
                resampled.valueAtIndex(index) = *cell;
        adopt(std::move(resampled));
        return ScriptRunner::give(this);
    });
}

void ScriptGrid::aggregate(int factor)
{
    guarded([&] {
        constexpr int largestFactor = 46340; // its square still fits into an int
        if (!isValid())
            throw IException("ERROR in ScriptGrid::aggregate(): not a valid grid!");
        if (factor < 1 || factor > largestFactor)
            qWarning() << "ScriptGrid::aggregate(): invalid factor:" << factor;
        else if (mayReplaceCells("aggregate"))
            adopt(m_grid->averaged(factor));
    });
}

void ScriptGrid::setValue(int x, int y, double value)
{
    if (isIndexValid(x, y))
        m_grid->valueAtIndex(x, y) = value;
}

double ScriptGrid::valueAt(double x, double y) const
{
    const double* cell = isValid() ? m_grid->cellAt({x, y}) : nullptr;
    return cell ? *cell : -1.0;
}

void ScriptGrid::setValueAt(double x, double y, double value)
{
    if (double* cell = isValid() ? m_grid->cellAt({x, y}) : nullptr)
        *cell = value;
}

int ScriptGrid::indexX(double meterx) const
{
    return isValid() ? wholePart((meterx - m_grid->metricRect().left()) / m_grid->cellsize()) : -1;
}

int ScriptGrid::indexY(double metery) const
{
    return isValid() ? wholePart((metery - m_grid->metricRect().top()) / m_grid->cellsize()) : -1;
}
