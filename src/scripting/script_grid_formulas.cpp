// The operations of a script grid that evaluate a formula for every cell.

#include "scripting/script_grid.h"

#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/model.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/tree/tree.h"
#include "model/variables/tree_wrapper.h"

#include <QDebug>
#include <QJSValueIterator>

#include <vector>

namespace {

struct NamedGrid
{
    QString name;
    const Grid<double>* cells;
};

/// A formula whose variables stand for the cells of congruent grids.
class CellFormula
{
public:
    /// Refuses a faulty text for `call`.
    CellFormula(const ScriptCall& call, const QString& text, const std::vector<NamedGrid>& grids)
        : m_call(call), m_text(text)
    {
        // The grids' names are made known before parse(), so that the text can use them. addVar()
        // returns the place where the formula reads the variable.
        try {
            m_formula.setExpression(text);
            for (const NamedGrid& grid : grids)
                m_inputs.push_back({m_formula.addVar(grid.name), grid.cells});
            m_formula.parse();
        } catch (const IException& error) {
            m_call.failFormula(text, error.message());
        }
    }

    // Copies the cell at this index from each grid into its variable, then runs the formula: with
    // 2 in grid a and 3 in grid b, "a+b" gives 5. One index serves all grids only because they
    // have the same dimensions.
    double valueAt(int index)
    {
        for (const auto& [variable, cells] : m_inputs)
            *variable = cells->valueAtIndex(index);
        return m_formula.execute();
    }

    /// Changes no cell of `target` unless the formula holds for all.
    void fill(Grid<double>& target)
    {
        // The results gather in a copy: even if the formula fails in the last cell, the exception
        // leaves before `target` is touched.
        Grid<double> values(target);
        for (int index = 0; index < values.count(); ++index)
            values.valueAtIndex(index) = checkedValueAt(index);
        // Only the contents move. The Grid object stays where it is, so others who share or lent
        // it see the new values.
        target = std::move(values);
    }

    /// Refuses a formula that fails in a cell.
    double checkedValueAt(int index)
    {
        try {
            return valueAt(index);
        } catch (const IException& error) {
            m_call.failFormula(m_text, error.message());
        }
    }

private:
    // Held by reference, so the call has to outlive the formula.
    const ScriptCall& m_call;
    QString m_text;
    Expression m_formula;
    std::vector<std::pair<double*, const Grid<double>*>> m_inputs;
};

// The origins are not compared: cells are matched by index, so two grids of 40 by 30 cells of 10 m
// go together even if they cover different places.
bool haveSameCells(const GridGeometry& a, const GridGeometry& b)
{
    return a.cellsize() == b.cellsize() && a.sizeX() == b.sizeX() && a.sizeY() == b.sizeY();
}

/// "40 by 30 cells of 10 m"
QString cellsOf(const GridGeometry& grid)
{
    return QString("%1 by %2 cells of %3 m").arg(grid.sizeX()).arg(grid.sizeY()).arg(grid.cellsize());
}

using Properties = std::vector<std::pair<QString, QJSValue>>;

Properties propertiesOf(const QJSValue& object)
{
    Properties properties;
    for (QJSValueIterator property(object); property.next();)
        properties.emplace_back(property.name(), property.value());
    return properties;
}

/// The properties, which must all be grids with the cells of `target`; anything else is refused for `call`.
std::vector<NamedGrid> gridsLike(const ScriptCall& call, const Grid<double>& target, const Properties& properties)
{
    std::vector<NamedGrid> grids;
    for (const auto& [name, value] : properties) {
        const ScriptGrid* grid = ScriptGrid::from(value);
        if (!grid)
            call.refuse(QString("the grid %1").arg(quotedInput(name)), ScriptCall::describe(value), "a Grid");
        // grid() is null for a grid without cells, so this test must come before the comparison,
        // which dereferences it.
        if (!grid->isValid())
            call.fail(QString("the grid %1 has no cells").arg(quotedInput(name)));
        if (!haveSameCells(*grid->grid(), target))
            call.fail(QString("the grid %1 has %2; give one of %3, as this grid has")
                          .arg(quotedInput(name), cellsOf(*grid->grid()), cellsOf(target)));
        // The pointer does not own the cells. The script values in `properties` keep the grid
        // objects from the garbage collector while the formula runs.
        grids.push_back({name, grid->grid()});
    }
    if (grids.size() > Expression::maxPlainVariables)
        call.fail(QString("%1 grids are named; a formula takes at most %2")
                      .arg(grids.size())
                      .arg(Expression::maxPlainVariables));
    return grids;
}

/// The value of a formula of `call`, which is refused when it fails.
double checkedValue(const ScriptCall& call, const Expression& formula)
{
    try {
        return formula.execute();
    } catch (const IException& error) {
        call.failFormula(formula.expression(), error.message());
    }
}

// Both formulas read the same `variables`, so one setTree() points them at the next tree. If the
// trees of a cell give 10, 20 and 30, and the filter is 0 for the first, the cell gains 50. An
// empty filter passes every tree.
void addUpTrees(const ScriptCall& call, Grid<double>& sums, const Model& model, const QString& valueText,
                const QString& filterText)
{
    TreeWrapper variables;
    const Expression value(valueText, &variables);
    const Expression filter(filterText, &variables);
    LandscapeTreeIterator trees(model);
    while (const Tree* tree = trees.next()) {
        variables.setTree(tree);
        // Null for a tree outside the grid, which is then left out.
        double* sum = sums.cellAt(tree->position());
        if (sum && (filterText.isEmpty() || checkedValue(call, filter) != 0.0))
            *sum += checkedValue(call, value);
    }
}

} // namespace

// The formula knows the cell by the grid's name: with the default "x", "x*2" turns a 3 into a 6. A
// grid without cells is left alone without a warning.
void ScriptGrid::apply(const QString& expression)
{
    guarded([&] {
        if (!isValid())
            return;
        const ScriptCall call("Grid.apply");
        CellFormula(call, expression, {{m_name, grid()}}).fill(*m_grid);
    });
}

double ScriptGrid::sum(const QString& expression) const
{
    return guarded([&] {
        if (!isValid())
            return -1.0;
        const ScriptCall call("Grid.sum");
        CellFormula formula(call, expression, {{m_name, grid()}});
        double total = 0.0;
        for (int index = 0; index < m_grid->count(); ++index)
            total += formula.checkedValueAt(index);
        return total;
    });
}

void ScriptGrid::combine(const QString& expression, const QJSValue& grid_object)
{
    const ScriptCall call("Grid.combine");
    if (!grid_object.isObject()) {
        guarded([&] {
            call.refuse("the second argument", ScriptCall::describe(grid_object),
                        "an object whose properties name grids, such as {a: grid}");
        });
        return;
    }
    // Read first and outside the guard: a getter is script code, which could replace any of the grids or fail.
    const Properties properties = propertiesOf(grid_object);
    guarded([&] {
        // Tested only after the properties are read, as a getter may have changed this grid as
        // well.
        if (!isValid()) {
            qDebug() << "ERROR: ScriptGrid::combine(): not a valid grid!";
            return;
        }
        // The variables take the names of the properties, not the grids' own: with {a: g, b: h},
        // "a-b" turns 5 and 2 into 3. This grid's old values count only if it is among them.
        CellFormula(call, expression, gridsLike(call, *m_grid, properties)).fill(*m_grid);
    });
}

void ScriptGrid::sumTrees(const QString& expression, const QString& filter)
{
    const Model* model = GlobalSettings::instance().model();
    if (!isValid() || !model)
        return;
    guarded([&] {
        const ScriptCall call("Grid.sumTrees");
        // The copy supplies the geometry; its values are zeroed, so a cell without trees ends at
        // 0. If a formula fails, the final assignment is never reached and the old values remain.
        Grid<double> sums(*m_grid);
        sums.initialize(0.0);
        addUpTrees(call, sums, *model, expression, filter);
        *m_grid = std::move(sums);
    });
}
