#pragma once

#include "core/expression/expression.h"

#include <QJSValue>
#include <QStringList>

#include <memory>
#include <vector>

namespace UMO {

class FMStand;

/// A condition on a stand: a formula over the stand variables ("stand.age > 100") or a script function.
class DynamicExpression
{
public:
    /// Anything but a text or a function leaves no condition, which always passes.
    void setup(const QJSValue& value);
    bool isSet() const { return m_expression || m_function.isCallable(); }
    bool evaluate(FMStand* stand) const;
    QString dump() const;

private:
    bool evaluateFormula(FMStand* stand) const;
    bool evaluateFunction(FMStand* stand) const;

    std::unique_ptr<Expression> m_expression;
    QJSValue m_function;
};

/// The conditions that must all hold before an activity runs.
class Constraints
{
public:
    /// Reads one condition, or an array or object of them.
    void setup(const QJSValue& value);
    void clear() { m_conditions.clear(); }
    /// 1 when all pass, else 0.
    double evaluate(FMStand* stand) const;
    QStringList dump() const;

private:
    std::vector<DynamicExpression> m_conditions;
};

} // namespace UMO
