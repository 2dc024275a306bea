#pragma once

#include "core/expression/expression.h"

#include <QJSValue>

class ResourceUnit;
struct SaplingCohort;
struct Tree;

namespace DRYX {

struct DryxCell;

/// A setting that the script may give as a formula, a function or a number. One that is not given has the value 1.
///
/// The formula of one setting is either about cells, or about trees, or about saplings.
class DryxDynamicExpression
{
public:
    enum class Kind { Invalid, Expression, Function, Constant };

    DryxDynamicExpression() = default;
    /// An empty text counts as not given. Raises IException for a value of any other type.
    explicit DryxDynamicExpression(const QJSValue& value);
    /// Likewise, but undefined also counts as not given.
    static DryxDynamicExpression optional(const QJSValue& value);

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != Kind::Invalid; }
    /// Whether parallel tasks must not evaluate it.
    bool needsModelThread() const;
    QString dump() const;

    double evaluate(DryxCell& cell) const;
    double evaluate(const Tree& tree, DryxCell& cell) const;
    /// A function gets the cell, since scripts have no object for a cohort.
    double evaluate(const SaplingCohort& cohort, const ResourceUnit& unit, DryxCell& cell) const;
    /// A formula summed over the listed trees of the cell; the value for the cell itself for every other kind.
    double total(DryxCell& cell) const;

private:
    template <class Context>
    double execute(const ExpressionWrapper& variables, const Context& context) const;

    Kind m_kind = Kind::Invalid;
    double m_constant = 1.0;
    Expression m_formula;
    QJSValue m_function;
};

/// Whether the formula carries a sum from one evaluation to the next, which parallel tasks cannot share.
bool usesRunningSum(const Expression& formula);

} // namespace DRYX
