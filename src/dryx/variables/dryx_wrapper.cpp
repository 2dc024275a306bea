/*
 * Reads and writes the variables of a cell by index, whether they are stored in the cell, in a
 * grid or come from its climate. Names and variables are two parallel lists, so the position of a
 * name is the index that value and setValueCell expect. The constructor enters the built-in
 * variables first, and the register methods append to both lists.
 */
#include "dryx/variables/dryx_wrapper.h"

#include "core/exception.h"
#include "dryx/agent/dryx_agent.h"

namespace DRYX {

namespace {

struct BuiltIn
{
    const char* name;
    double (*get)(const DryxCell&);
    void (*set)(DryxCell&, double); ///< null where writing is an error
};

// A write to a variable with this setter is accepted and dropped, whereas a null setter makes
// setValueCell raise an IException.
void ignoreWrite(DryxCell&, double) {}

// The order fixes the indices 0 to 5. The two flags are set by exactly 1 only: writing 0.5 or 2
// clears them.
constexpr BuiltIn builtIns[] = {
    {"index", [](const DryxCell& cell) -> double { return cell.index; }, nullptr},
    {"active", [](const DryxCell& cell) -> double { return cell.active; },
     [](DryxCell& cell, double value) { cell.active = value == 1.0; }},
    {"spreading", [](const DryxCell& cell) -> double { return cell.spreading; },
     [](DryxCell& cell, double value) { cell.spreading = value == 1.0; }},
    {"yearsLiving", [](const DryxCell& cell) -> double { return cell.yearsLiving; }, nullptr},
    {"cumYearsLiving", [](const DryxCell& cell) -> double { return cell.cumYearsLiving; }, ignoreWrite},
    {"outbreakYears", [](const DryxCell& cell) -> double { return cell.agent->outbreakYears(); }, ignoreWrite},
};

} // namespace

void DryxWrapperCore::registerBuiltins()
{
    for (const BuiltIn& builtIn : builtIns) {
        m_names << builtIn.name;
        // These entries must come first, because value and setValueCell use one index for both
        // m_variables and builtIns. The first variable registered afterwards gets index 6.
        m_variables.push_back({VariableKind::BuiltIn, nullptr, 0});
    }
}

void DryxWrapperCore::registerGridVar(std::shared_ptr<Grid<double>> grid, const QString& name)
{
    if (m_names.contains(name))
        throw IException(QString("Variable '%1' (for a grid) already in the list of DryxCell variables!").arg(name));
    m_names << name;
    m_variables.push_back({VariableKind::Grid, std::move(grid), 0});
}

void DryxWrapperCore::registerClimateVar(int code, const QString& name)
{
    if (m_names.contains(name))
        throw IException(
            QString("Variable '%1' (for a climate variables) already in the list of DryxCell variables!").arg(name));
    m_names << name;
    m_variables.push_back({VariableKind::Climate, nullptr, code});
}

Grid<double>* DryxWrapperCore::variableGrid(const QString& name) const
{
    const int index = variableIndex(name);
    // The entries of the other kinds hold a null grid, so they give null as well. The pointer
    // stays owned by the shared pointers to the grid.
    return index >= 0 ? m_variables[index].grid.get() : nullptr;
}

double DryxWrapperCore::value(int index, const DryxCell& cell) const
{
    // The index must lie within the list; the -1 that variableIndex gives for an unknown name does
    // not.
    const Variable& variable = m_variables[index];
    if (variable.kind == VariableKind::Grid)
        return variable.grid->valueAtIndex(cell.index);
    return variable.kind == VariableKind::BuiltIn ? builtIns[index].get(cell) : cell.climateValue(variable.climateCode);
}

void DryxWrapperCore::setValueCell(int index, DryxCell& cell, double value) const
{
    if (index < 0 || index >= m_names.size())
        throw IException("Invald setValueCell index");
    const Variable& variable = m_variables[index];
    // The method can be const because the registry itself stays unchanged: the number goes into
    // the shared grid, where its other holders see it too.
    if (variable.kind == VariableKind::Grid)
        variable.grid->valueAtIndex(cell.index) = value;
    else if (variable.kind == VariableKind::Climate)
        throw IException("setValueCell: attempting to update a climate variable: climate variables are read only!");
    else if (builtIns[index].set)
        builtIns[index].set(cell, value);
    else
        throw IException("setValueCell: read-only property: " + m_names[index]);
}

// Both the registry and the cell are held by reference, so the wrapper must not outlive them, and
// it reads the cell's state at the time of each access.
DryxWrapper::DryxWrapper(const DryxCell& cell) : m_variables(cell.agent->variables()), m_cell(cell) {}

} // namespace DRYX
