/*
 * Decides whether a stand meets the conditions of an activity. A condition is held either as a
 * parsed formula or as a script function, and evaluate picks the matching path. Constraints joins
 * a list of them with a logical "and". Errors in either path surface as exceptions that name the
 * stand, rather than as a failed condition.
 */
#include "umo/activities/constraints.h"

#include "core/exception.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "scripting/script_support.h"
#include "umo/logging.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"
#include "umo/stands/wenk_wrapper.h"

namespace UMO {

namespace {

/// "stand.age" becomes the variable "stand__age", since the names of a formula cannot hold a dot.
QString withVariableNames(QString formula)
{
    for (const QString object : {"activity", "stand", "site", "unit"})
        formula.replace(object + '.', object + "__");
    return formula;
}

} // namespace

void DynamicExpression::setup(const QJSValue& value)
{
    // Both members are assigned each time, so a repeated setup leaves nothing of the former
    // condition and at most one of them is set.
    m_function = value.isCallable() ? value : QJSValue();
    m_expression = value.isString() ? std::make_unique<Expression>(withVariableNames(value.toString())) : nullptr;
}

bool DynamicExpression::evaluate(FMStand* stand) const
{
    if (m_expression)
        return evaluateFormula(stand);
    return !m_function.isCallable() || evaluateFunction(stand);
}

bool DynamicExpression::evaluateFormula(FMStand* stand) const
{
    try {
        const double value = m_expression->execute(WENKWrapper(*stand));
        if (WenkScript::verbose())
            qCDebug(umoLog) << stand->context() << "evaluate constraint (expr:" << dump() << ") for stand"
                            << stand->id() << ":" << value;
        // Stricter than evaluateFunction: a formula yielding -1 fails here, while a function
        // returning -1 passes there.
        return value > 0.0;
    } catch (IException& error) {
        // Extends the caught exception and rethrows the same object, so the original message is
        // kept.
        error.add(QString("in filter (expr: '%2') for stand %1.").arg(QString::number(stand->id()), dump()));
        throw;
    }
}

bool DynamicExpression::evaluateFunction(FMStand* stand) const
{
    // Needed before the call, so that the function works on this stand and not on the one handled
    // before.
    WenkScript::setExecutionContext(stand);
    const ScriptResult result = ScriptRunner::call(m_function);
    if (result.failed)
        throw IException(QString("Erron in evaluating constraint  (JS) for stand %1: %2")
                             .arg(QString::number(stand->id()), scriptErrorMessage(result)));
    if (WenkScript::verbose())
        qCDebug(umoLog) << "evaluate constraint (JS) for stand" << stand->id() << ":" << result.text();
    return result.value.toNumber() != 0.0; // so a function that returns nothing passes
}

QString DynamicExpression::dump() const
{
    if (m_expression)
        return m_expression->expression();
    return m_function.isCallable() ? m_function.toString() : "Invalid";
}

void Constraints::setup(const QJSValue& value)
{
    clear();
    // A function counts as an object in JavaScript too, so it has to be caught first or its
    // properties would be read as conditions.
    if (value.isCallable() || !value.isObject()) {
        m_conditions.emplace_back().setup(value);
        return;
    }
    for (const auto& [name, condition] : elementsOf(value))
        m_conditions.emplace_back().setup(condition);
}

double Constraints::evaluate(FMStand* stand) const
{
    // Conditions run in the order of the definition and stop at the first failure. An empty list
    // passes.
    for (const DynamicExpression& condition : m_conditions) {
        if (condition.evaluate(stand))
            continue;
        if (stand->trace())
            stand->logTrace("constraint", condition.dump(), "did not pass.");
        return 0.0;
    }
    return 1.0;
}

QStringList Constraints::dump() const
{
    QStringList lines;
    for (const DynamicExpression& condition : m_conditions)
        lines << QString("constraint: %1").arg(condition.dump());
    return lines;
}

} // namespace UMO
