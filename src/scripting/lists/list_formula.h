#pragma once

#include "core/expression/expression.h"

#include <QString>

#include <map>
#include <optional>

/// A formula during one walk over a list of trees or saplings. Its running sum "incsum" starts at 0.
class ListFormula
{
public:
    explicit ListFormula(Expression expression) : m_expression(std::move(expression)) {}
    /// A formula that could not be parsed: its error is known before the first item.
    ListFormula(Expression expression, const QString& error) : m_expression(std::move(expression)), m_error(error) {}

    /// Raises IException when the formula is faulty.
    double value(const ExpressionWrapper& variables) const { return m_expression.execute(variables); }

    /// For walks that keep their partial result: an error is noted instead of raised, and from then on the value is 0.
    double valueOrZero(const ExpressionWrapper& variables);
    const std::optional<QString>& error() const { return m_error; }

private:
    Expression m_expression;
    std::optional<QString> m_error;
};

/// The formulas that a list has parsed. Parsing takes a process-wide lock, for which lists on parallel threads would
/// otherwise queue up at every call.
class FormulaCache
{
public:
    /// `variables` tells the names that the formula may use; they must be the same at every call. A fault in the text
    /// is raised when the formula is evaluated, and its error() is known at once.
    ListFormula formula(const QString& text, const ExpressionWrapper& variables);

private:
    std::map<QString, Expression> m_parsed;
};

/// The sum and the mean of a formula over the items that pass a filter. The first error ends the counting.
class Aggregate
{
public:
    Aggregate(ListFormula expression, ListFormula filter)
        : m_expression(std::move(expression)), m_filter(std::move(filter))
    {}

    void add(const ExpressionWrapper& item);

    double sum() const { return m_sum; }
    double mean() const { return m_count > 0 ? m_sum / m_count : 0.0; }
    const std::optional<QString>& error() const { return m_filter.error() ? m_filter.error() : m_expression.error(); }
    bool filterFailed() const { return m_filter.error().has_value(); }

private:
    ListFormula m_expression;
    ListFormula m_filter;
    double m_sum = 0.0;
    int m_count = 0;
};

/// The filter itself, or one that lets everything pass if it is empty.
QString orEverything(const QString& filter);
