// How an agent lays its cells over the landscape.

#include "dryx/agent/dryx_agent.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "dryx/logging.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"

#include <limits>
#include <unordered_map>

namespace DRYX {

namespace {

/// The column and row of a grid slot that a script names, as whole numbers.
QPoint slotIndex(const char* call, const QJSValue& x, const QJSValue& y)
{
    const ScriptCall checked(call);
    return {checked.wholeNumberAsRead(x, "the column x"), checked.wholeNumberAsRead(y, "the row y")};
}

const Model& model()
{
    return *GlobalSettings::instance().model();
}

bool isInProjectArea(const QPointF& point)
{
    // A point outside the height grid has no cell and counts as outside the project area.
    const HeightGridCell* cell = model().heightGrid().cellAt(point);
    return cell && cell->isInProjectArea();
}

/// A unit that overhangs the edge of the world is found in its whole hectare.
ResourceUnit* unitAt(const QPointF& point)
{
    const Grid<ResourceUnit*>& units = model().unitGrid();
    const QPoint index = units.indexAt(point);
    return units.isIndexValid(index) ? units.valueAtIndex(index) : nullptr;
}

} // namespace

void DryxAgent::setupGrid()
{
    // Taking the rectangle of the unit grid gives both grids the same origin, so small cells nest
    // in the units.
    m_grid.setup(model().unitGrid().metricRect(), m_cellSize);
    if (m_cellSize <= unitSize)
        createSmallCells();
    else
        createLargeCells();

    // Pointers to cells are taken only now. m_cells is a vector, and each cell added before could
    // have moved the others.
    for (DryxCell& cell : m_cells) {
        m_grid.valueAtIndex(cell.index) = &cell;
        cell.group->cells.push_back(&cell);
    }
    qCDebug(dryxSetupLog) << "Agent: " << m_name << ": setup of base grid (cellSize:" << m_cellSize << "), "
                          << m_cells.size() << "cells created";
    m_drawGrid = SharedGrid(m_grid);
}

/// Cells of up to 100 m exist where their centre lies in the project area.
void DryxAgent::createSmallCells()
{
    // Small cells of one resource unit share a group, for instance up to 25 cells of 20 m. Groups
    // are what runCells() spreads over threads, so cells of the same unit never run at the same
    // time.
    std::unordered_map<const ResourceUnit*, CellGroup*> groupOfUnit;
    for (int index = 0; index < m_grid.count(); ++index) {
        const QPointF centre = m_grid.cellCenterPoint(index);
        if (!isInProjectArea(centre))
            continue;
        ResourceUnit* unit = unitAt(centre);
        // The lookup inserts a null entry on the first visit, and the reference lets the new group
        // be stored straight into the map. Centres without a unit share the group under the null
        // key, which has no units.
        CellGroup*& group = groupOfUnit[unit];
        if (!group) {
            // The address may be kept at once, because a deque does not move its elements when it
            // grows at the end.
            group = &m_groups.emplace_back(m_cellSize);
            if (unit)
                group->units = {unit};
        }
        addCell(index, *group).resourceUnit = unit;
    }
}

void DryxAgent::createLargeCells()
{
    // Here every slot gets a cell and every cell a group of its own, even where there are no
    // units.
    for (int index = 0; index < m_grid.count(); ++index)
        setupLargeCell(addCell(index, m_groups.emplace_back(m_cellSize)));
}

void DryxAgent::setupLargeCell(DryxCell& cell)
{
    const Grid<ResourceUnit*>& units = model().unitGrid();
    // Rebuilt from the number of units, as the metric rectangle may end inside the last one: 12 by
    // 8 units give 1200 by 800 m. Clipping to it keeps a cell that overhangs the edge within the
    // unit grid.
    const QRectF allUnits(units.metricRect().topLeft(), QSizeF(units.sizeX(), units.sizeY()) * unitSize);
    double area = 0.0; // m²
    double nearest = std::numeric_limits<double>::max();

    GridRunner runner(units, cell.rect().intersected(allUnits));
    while (ResourceUnit* const* slot = runner.next()) {
        ResourceUnit* unit = *slot;
        // A cell that finds only empty slots keeps a null resourceUnit and is later skipped by
        // runCell().
        if (!unit)
            continue;
        cell.group->units.push_back(unit);
        area += unit->stockableArea();
        const QPointF offset = runner.currentCoord() - cell.rect().center();
        // Squared distances are enough for a comparison. The strict < keeps the first of several
        // units that are equally near.
        if (const double squaredDistance = QPointF::dotProduct(offset, offset); squaredDistance < nearest) {
            nearest = squaredDistance;
            cell.resourceUnit = unit;
        }
    }
    qCDebug(dryxLog) << "Setup of large cell" << cell.index << ": covers" << cell.group->units.size()
                     << "RUs, total area (ha)" << area / squareMetresPerHectare;
}

DryxCell& DryxAgent::addCell(int index, CellGroup& group)
{
    // Both callers count upwards, which keeps m_cells in ascending index order. The returned
    // reference holds only until the next cell is added.
    DryxCell& cell = m_cells.emplace_back();
    cell.agent = this;
    cell.group = &group;
    cell.index = index;
    return cell;
}

DryxCell* DryxAgent::cellAt(const QPointF& point) const
{
    // There are two ways to get null: the point lies outside the grid, or its slot has no cell.
    DryxCell* const* slot = m_grid.cellAt(point);
    return slot ? *slot : nullptr;
}

DryxCell& DryxAgent::ownCell(const QJSValue& value, const char* operation) const
{
    const auto* object = qobject_cast<const DryxCellScript*>(value.toQObject());
    DryxCell* cell = object ? object->cell() : nullptr;
    // Refuses values that are no cell object, cell objects without a cell, and cells of another
    // agent, whose index would mean a different place here.
    if (!cell || cell->agent != this)
        throw ScriptCallError(QString("%1: the argument is not a cell of the agent '%2'.").arg(operation, m_name));
    return *cell;
}

bool DryxAgent::isCellValid(const QJSValue& x, const QJSValue& y) const
{
    return guarded([&] { return m_grid.isIndexValid(slotIndex("DryxAgent.isCellValid", x, y)); });
}

QJSValue DryxAgent::cell(const QJSValue& x, const QJSValue& y)
{
    return guarded([&] {
        const QPoint index = slotIndex("DryxAgent.cell", x, y);
        // The bounds are tested first, because the slot may only be read at a valid index.
        if (!m_grid.isIndexValid(index) || !m_grid.valueAtIndex(index))
            throw ScriptCallError(QString("DryxAgent:cell: invalid position %1/%2 (agent %3)")
                                      .arg(QString::number(index.x()), QString::number(index.y()), m_name));
        return ScriptRunner::give(new DryxCellScript(*this, m_grid.valueAtIndex(index)));
    });
}

} // namespace DRYX
