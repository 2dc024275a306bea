#pragma once

#include "core/expression/expression_wrapper.h"
#include "core/grid/grid.h"

#include <memory>
#include <vector>

namespace DRYX {

struct DryxCell;

/// The cell variables of one agent, which owns this registry: first the built-in states of a cell, then the climate
/// variables and grids in the order of their registration. Unlike other objects a cell has no variable "year".
class DryxWrapperCore
{
public:
    DryxWrapperCore() { registerBuiltins(); }

    // Both raise IException when the name is taken.
    /// `grid` has the layout of the agent's cell grid.
    void registerGridVar(std::shared_ptr<Grid<double>> grid, const QString& name);
    void registerClimateVar(int code, const QString& name);

    const QStringList& getVariableList() const { return m_names; }
    /// -1 when there is no such variable.
    int variableIndex(const QString& name) const { return m_names.indexOf(name); }
    /// Null unless the variable is a grid.
    Grid<double>* variableGrid(const QString& name) const;

    double value(int index, const DryxCell& cell) const;
    void setValueCell(int index, DryxCell& cell, double value) const;

private:
    enum class VariableKind { Grid, BuiltIn, Climate };

    struct Variable
    {
        VariableKind kind;
        std::shared_ptr<Grid<double>> grid;
        int climateCode;
    };

    void registerBuiltins();

    QStringList m_names;
    std::vector<Variable> m_variables;
};

/// Lets formulas such as "active and MAT>7" read a cell.
class DryxWrapper : public ExpressionWrapper
{
public:
    explicit DryxWrapper(const DryxCell& cell);

    QStringList getVariableList() const override { return m_variables.getVariableList(); }
    double value(int index) const override { return m_variables.value(index, m_cell); }

private:
    const DryxWrapperCore& m_variables;
    const DryxCell& m_cell;
};

} // namespace DRYX
