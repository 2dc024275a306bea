/*
 * Turns a script value into a formula, a function or a constant once, and later yields a number
 * from it for a cell, a tree or a sapling cohort. The constructor picks the kind, and each
 * evaluate overload branches on it: a formula runs on a wrapper around the object, a function goes
 * through the script caller of the cell's agent, and the two remaining kinds return the stored
 * constant. A failed formula or function leaves as an IException that tells where it happened.
 * Parallel tasks have to ask needsModelThread before they evaluate.
 */
#include "dryx/script/dryx_dynamic_expression.h"

#include "core/exception.h"
#include "core/script/script_errors.h"
#include "dryx/agent/cell_lists.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"
#include "model/variables/sapling_wrapper.h"
#include "model/variables/tree_wrapper.h"

namespace DRYX {

namespace {

// A function that returns nothing counts as failed, just like one that throws, because undefined
// would become NaN as a number. Null passes and counts as 0.
bool hasNoValue(const ScriptResult& result)
{
    return result.failed || result.value.isError() || result.value.isUndefined();
}

} // namespace

DryxDynamicExpression::DryxDynamicExpression(const QJSValue& value)
{
    if (value.isCallable()) {
        m_kind = Kind::Function;
        m_function = value;
    } else if (value.isString()) {
        // An empty text leaves the kind Invalid, so m_constant keeps its initial 1 and evaluate
        // returns that.
        m_kind = value.toString().isEmpty() ? Kind::Invalid : Kind::Expression;
        m_formula.setExpression(value.toString());
    } else if (value.isNumber()) {
        m_kind = Kind::Constant;
        m_constant = value.toNumber();
    } else {
        throw IException(QString("Invalid input to a dynamic expression: '%1' is not a Javascript function, nor a "
                                 "expression or a number.")
                             .arg(value.toString()));
    }
}

DryxDynamicExpression DryxDynamicExpression::optional(const QJSValue& value)
{
    return value.isUndefined() ? DryxDynamicExpression() : DryxDynamicExpression(value);
}

bool DryxDynamicExpression::needsModelThread() const
{
    // A function works on the script objects that all calls of the agent share, and a running sum
    // depends on the order of the evaluations.
    return m_kind == Kind::Function || usesRunningSum(m_formula);
}

QString DryxDynamicExpression::dump() const
{
    switch (m_kind) {
    case Kind::Invalid:
        return "Invalid";
    case Kind::Expression:
        return m_formula.expression();
    case Kind::Function:
        return m_function.toString();
    case Kind::Constant:
        return QString::number(m_constant);
    }
    return "unknown";
}

/// `context` gives the line that tells where an error happened.
template <class Context>
double DryxDynamicExpression::execute(const ExpressionWrapper& variables, const Context& context) const
{
    try {
        return m_formula.execute(variables);
    } catch (IException& error) {
        // The context is a callable so that its text is put together only after a failure, not at
        // each evaluation. The bare throw passes on the same exception, now with the place added.
        error.add(context());
        throw;
    }
}

double DryxDynamicExpression::evaluate(DryxCell& cell) const
{
    if (m_kind == Kind::Expression)
        return execute(DryxWrapper(cell), [&] {
            return QString("in filter (expr: '%2') for cell %1.").arg(QString::number(cell.index), dump());
        });
    if (m_kind != Kind::Function)
        return m_constant;

    const ScriptResult result = cell.agent->scriptCaller().callWithCell(m_function, cell);
    if (hasNoValue(result))
        throw IException(QString("Error in evaluating the value (or no return value) (JS) for cell %1: %2")
                             .arg(QString::number(cell.index), scriptErrorMessage(result)));
    if (cell.agent->verbose())
        qCDebug(dryxLog) << "evaluate dynamic expression (JS) for cell" << cell.info() << ":" << result.text();
    return result.value.toNumber();
}

double DryxDynamicExpression::evaluate(const Tree& tree, DryxCell& cell) const
{
    const int id = tree.id; // a function may move the tree
    if (m_kind == Kind::Expression)
        return execute(TreeWrapper(&tree), [&] {
            return QString("in filter (expr: '%2') for tree (N=%1).").arg(QString::number(id), dump());
        });
    if (m_kind != Kind::Function)
        return m_constant;

    const ScriptResult result = cell.agent->scriptCaller().callWithTree(m_function, tree);
    if (hasNoValue(result))
        throw IException(QString("Error in evaluating the value  (or undefined return value) (JS) for tree (ID=%1): %2")
                             .arg(QString::number(id), scriptErrorMessage(result)));
    return result.value.toNumber();
}

double DryxDynamicExpression::evaluate(const SaplingCohort& cohort, const ResourceUnit& unit, DryxCell& cell) const
{
    if (m_kind == Kind::Expression)
        return execute(SaplingWrapper(&cohort, &unit),
                       [&] { return QString("in filter (expr: '%2') for sapling.").arg(dump()); });
    if (m_kind != Kind::Function)
        return m_constant;

    const ScriptResult result = cell.agent->scriptCaller().callWithCell(m_function, cell);
    if (hasNoValue(result))
        throw IException(QString("Error in evaluating the value  (or undefined return value) (JS) for sapling: %2")
                             .arg(scriptErrorMessage(result)));
    return result.value.toNumber();
}

double DryxDynamicExpression::total(DryxCell& cell) const
{
    // A function or a number is evaluated once and not once per tree: with five trees the number 2
    // gives 2, while the formula "2" gives 10.
    if (m_kind != Kind::Expression)
        return evaluate(cell);
    double sum = 0.0;
    // An entry whose tree is gone yields null and is skipped; without trees the sum is 0.
    for (const auto& entry : cell.checkTreesLoaded().entries())
        if (const Tree* tree = entry.tree.get())
            sum += evaluate(*tree, cell);
    return sum;
}

bool usesRunningSum(const Expression& formula)
{
    // This is a plain text search, so these letters also count when they are part of a longer
    // name.
    return formula.expression().contains("incsum");
}

} // namespace DRYX
