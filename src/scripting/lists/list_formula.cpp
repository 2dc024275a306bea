/*
 * Parses each formula text once for many walks and evaluates it item by item, noting the first
 * error where a walk should keep its partial result.
 */
#include "scripting/lists/list_formula.h"

#include "core/exception.h"

double ListFormula::valueOrZero(const ExpressionWrapper& variables)
{
    if (m_error)
        return 0.0;
    try {
        return value(variables);
    } catch (const IException& error) {
        m_error = error.message();
        return 0.0;
    }
}

ListFormula FormulaCache::formula(const QString& text, const ExpressionWrapper& variables)
{
    if (const auto known = m_parsed.find(text); known != m_parsed.end())
        return ListFormula(known->second);

    Expression expression(text);
    try {
        expression.parse(&variables);
    } catch (const IException& error) {
        // Faulty texts are not cached: the unparsed expression goes out together with its error.
        return ListFormula(Expression(text), error.message());
    }
    // `variables` may be a temporary, as in TreeCollection::formula(), and the cached expression
    // outlives it.
    expression.setModelObject(nullptr);

    constexpr std::size_t capacity = 64; // scripts that put numbers into their formulas make new ones for ever
    if (m_parsed.size() == capacity)
        m_parsed.clear();
    m_parsed.emplace(text, expression);
    return ListFormula(std::move(expression));
}

void Aggregate::add(const ExpressionWrapper& item)
{
    if (error() || m_filter.valueOrZero(item) == 0.0)
        return;
    m_sum += m_expression.valueOrZero(item);
    // An item whose expression fails added 0 to the sum and must not count in the mean either.
    if (!error())
        ++m_count;
}

QString orEverything(const QString& filter)
{
    return filter.isEmpty() ? QStringLiteral("true") : filter;
}
