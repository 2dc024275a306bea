// The variables that scripts attach to an agent's cells, and the grid through which any formula is drawn or saved.

#include "dryx/agent/dryx_agent.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/script/script_arguments.h"
#include "core/script/script_errors.h"
#include "core/script/script_guard.h"
#include "dryx/agent/cell_errors.h"
#include "dryx/dryx_host.h"
#include "dryx/logging.h"

#include <limits>

namespace DRYX {

namespace {

bool isNumber(const ScriptResult& result)
{
    // NaN is a number to JavaScript and passes; a string such as "5" does not.
    return !result.failed && result.value.isNumber();
}

} // namespace

double DryxAgent::evaluate(const QJSValue& cell, const QString& expr) const
{
    // The expression is built anew on each call. To evaluate all cells, fillFromFormula() builds
    // it just once.
    return guarded([&] { return Expression(expr).execute(DryxWrapper(ownCell(cell, "DryxAgent::evaluate"))); });
}

Grid<double>& DryxAgent::createVariable(const QString& name)
{
    // The cast hands over the layout alone, since the slots of m_grid hold cell pointers and not
    // numbers. The returned reference relies on m_variables holding on to the grid.
    const auto grid = std::make_shared<Grid<double>>(static_cast<const GridGeometry&>(m_grid));
    m_variables.registerGridVar(grid, name);
    return *grid;
}

void DryxAgent::addVariable(const QString& var_name)
{
    guarded([&] {
        createVariable(var_name);
        qCDebug(dryxSetupLog) << "added a grid variable (" << var_name << ") to the agent" << m_name;
    });
}

void DryxAgent::addVariable(const QJSValue& grid, const QString& var_name)
{
    guarded([&] {
        ScriptGrid* source = ScriptGrid::from(grid);
        // Refuses values that are no grid object, objects without a grid, and other layouts. The
        // layout must match because values are found by the index of the cell.
        if (!source || !source->grid() || !haveSameLayout(*source->grid(), m_grid))
            throw IException(QString("DryxAgent::addVariable: the variable '%1' of the agent '%2' needs a grid of %3.")
                                 .arg(var_name, m_name, layoutText(m_grid)));
        m_variables.registerGridVar(source->shareGrid(), var_name);
        // Renamed last, so the script's grid keeps its old name if the registration throws.
        source->setName(var_name);
        qCDebug(dryxSetupLog) << "added a grid (" << source->name() << ") to the agent" << m_name;
    });
}

void DryxAgent::updateVariable(const QString& var_name, const QJSValue& source)
{
    m_host->serveScript([&] {
        Grid<double>* grid = m_variables.variableGrid(var_name);
        if (!grid) // refused at once, where a handler would otherwise only fail after the whole year's cells
            throw ScriptCallError(QString("DryxAgent.updateVariable: the agent '%1' has no variable '%2' of its own; "
                                          "add it with addVariable() first")
                                      .arg(m_name, var_name));
        // The type of the source decides: 5 is a constant, while "5" is a formula. Only a constant
        // reaches the slots without a cell, as the other two ways walk through m_cells. Any other
        // type is reported and leaves the variable as it was.
        if (source.isNumber())
            grid->initialize(ScriptCall("DryxAgent.updateVariable").number(source, "the value"));
        else if (source.isString())
            fillFromFormula(*grid, source.toString());
        else if (source.isCallable())
            fillFromFunction(*grid, source);
        else
            m_host->error("DryxAgent::updateVariable - no function provided!");
    });
}

void DryxAgent::fillFromFormula(Grid<double>& grid, const QString& expression) const
{
    const Expression formula(expression);
    // A formula may read the variable it fills: each cell's old value is read before it is
    // overwritten, so adding 1 turns a 3 into a 4.
    for (const DryxCell& cell : m_cells)
        grid.valueAtIndex(cell.index) = formula.execute(DryxWrapper(cell));
}

void DryxAgent::fillFromFunction(Grid<double>& grid, const QJSValue& function)
{
    CellErrors errors;
    for (DryxCell& cell : m_cells) {
        const ScriptResult result = m_scriptCaller.callWithCell(function, cell);
        // A bad result does not end the loop. All such cells are collected and reported together
        // at the end.
        if (!isNumber(result))
            errors.add(cell.index, "DryxAgent::updateVariable: return of Javascript function not numeric! Result:" +
                                       scriptErrorMessage(result));
        // A failed call leaves NaN. A result of the wrong type is reported but still converted, so
        // the string "5" is stored as 5 and undefined as NaN.
        grid.valueAtIndex(cell.index) =
            result.failed ? std::numeric_limits<double>::quiet_NaN() : result.value.toNumber();
    }
    errors.reportTo(*m_host);
}

Grid<double>& DryxAgent::draw(const QString& expression)
{
    // The draw grid exists only once setupGrid() has finished.
    if (!m_drawGrid.values)
        throw IException(QString("The agent '%1' is not set up.").arg(m_name));
    fillFromFormula(*m_drawGrid.values, expression);
    // This is the agent's one draw grid, not a copy, so the next call overwrites what the caller
    // got.
    return *m_drawGrid.values;
}

void DryxAgent::updateDrawGrid(const QJSValue& source)
{
    m_host->serveScript([&] {
        if (source.isString())
            draw(source.toString());
        else if (source.isCallable())
            drawFromFunction(source);
        else
            m_host->error("DryxAgent::updateDrawGrid - no function provided!");
    });
}

void DryxAgent::drawFromFunction(const QJSValue& function)
{
    // Unlike fillFromFunction(), this stops at the first bad result. Cells before it then show new
    // values and the later ones still show their old ones.
    for (DryxCell& cell : m_cells) {
        const ScriptResult result = m_scriptCaller.callWithCell(function, cell);
        if (!isNumber(result))
            throw IException("DryxAgent::updateDrawCell: return of Javascript function not numeric! Result:" +
                             scriptErrorMessage(result));
        m_drawGrid.values->valueAtIndex(cell.index) = result.value.toNumber();
    }
}

void DryxAgent::saveGrid(const QString& expression, const QString& file_name)
{
    guarded([&] {
        // Goes through the shared draw grid, so saving a formula also replaces whatever
        // updateDrawGrid() had put there.
        saveEsriAscii(GlobalSettings::instance().path(file_name), draw(expression));
        qCDebug(dryxLog) << "Saved grid of agent" << m_name << ":" << expression << "to" << file_name;
    });
}

} // namespace DRYX
