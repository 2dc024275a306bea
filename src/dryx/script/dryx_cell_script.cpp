/*
 * Gives scripts access to one cell of an agent. Most members first ask cell(), which is null
 * without a cell or without an agent, and then fall back to an empty value or do nothing. Methods
 * that read or write a variable's value or load the lists run inside guarded(). The object can be
 * moved to another cell with setCell(), and it does not notice when the cell itself is deleted.
 */
#include "dryx/script/dryx_cell_script.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "dryx/agent/cell_lists.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"

namespace DRYX {

namespace {

// Raises an error for an unknown name, so that value() and setValue() never go on with a negative
// index. hasValue() does its own lookup because an unknown name is a normal answer there.
int indexOfVariable(const QString& name, const DryxCell& cell)
{
    const int index = cell.agent->variables().variableIndex(name);
    if (index < 0)
        throw ScriptCallError(QString("Invalid variable '%1' for accessing cell variables (cell: %2, agent: %3).")
                                  .arg(name, QString::number(cell.index), cell.agent->name()));
    return index;
}

} // namespace

DryxCellScript::DryxCellScript(DryxAgent& agent, DryxCell* cell) : m_agent(&agent), m_cell(cell) {}

DryxCellScript::~DryxCellScript() = default;

DryxCell* DryxCellScript::cell() const
{
    // The QPointer turns null when the agent is deleted, while m_cell is a plain pointer that
    // would keep its old address.
    return m_agent ? m_cell : nullptr;
}

bool DryxCellScript::active() const
{
    return cell() && m_cell->active;
}

void DryxCellScript::setActive(bool active)
{
    if (cell())
        m_cell->active = active;
}

bool DryxCellScript::spreading() const
{
    return cell() && m_cell->spreading;
}

void DryxCellScript::setSpreading(bool spreading)
{
    if (cell())
        m_cell->spreading = spreading;
}

int DryxCellScript::yearsLiving() const
{
    return cell() ? m_cell->yearsLiving : 0;
}

int DryxCellScript::cumYearsLiving() const
{
    return cell() ? m_cell->cumYearsLiving : 0;
}

int DryxCellScript::outbreakYears() const
{
    // The figure belongs to the agent, yet it reads 0 unless a cell is set.
    return cell() ? m_agent->outbreakYears() : 0;
}

QJSValue DryxCellScript::trees() const
{
    return guarded([&] {
        // With a cell the script works on the cell's own list, so its changes remain there;
        // otherwise it gets a new, empty list of its own.
        return cell() ? ScriptRunner::lend(&m_cell->checkTreesLoaded()) : ScriptRunner::give(new UMO::FMTreeList);
    });
}

QJSValue DryxCellScript::saplings() const
{
    return guarded([&] {
        return cell() ? ScriptRunner::lend(&m_cell->checkSaplingsLoaded()) : ScriptRunner::give(new UMO::FMSaplingList);
    });
}

QJSValue DryxCellScript::agent() const
{
    // This needs only the agent, so it also works while no cell is set.
    return m_agent ? m_agent->thisJSObj() : QJSValue::NullValue;
}

QString DryxCellScript::info() const
{
    return cell() ? m_cell->info() : QString();
}

bool DryxCellScript::hasValue(const QString& variable_name) const
{
    return cell() && m_agent->variables().variableIndex(variable_name) >= 0;
}

double DryxCellScript::value(const QString& variable_name) const
{
    return guarded(
        [&] { return cell() ? m_agent->variables().value(indexOfVariable(variable_name, *m_cell), *m_cell) : 0.0; });
}

void DryxCellScript::setValue(const QString& var_name, const QJSValue& value)
{
    guarded([&] {
        // The value is checked before the cell is, so a wrong argument is noticed even where there
        // is no cell to change.
        const double checked = ScriptCall("cell.setValue").number(value, "the value");
        if (cell())
            m_agent->variables().setValueCell(indexOfVariable(var_name, *m_cell), *m_cell, checked);
    });
}

void DryxCellScript::die()
{
    if (cell())
        m_cell->die();
}

void DryxCellScript::reloadTrees()
{
    if (!cell())
        return;
    guarded([&] {
        const int count = m_cell->loadTrees();
        if (m_agent->verbose() || GlobalSettings::logLevelDebug())
            qCDebug(dryxLog) << "reloaded trees for cell" << m_cell->index << ", N=" << count
                             << " (treelist: " << &m_cell->checkTreesLoaded();
    });
}

void DryxCellScript::reloadSaplings()
{
    if (cell())
        guarded([&] { m_cell->loadSaplings(); });
}

} // namespace DRYX
