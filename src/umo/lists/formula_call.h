#pragma once

#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "scripting/lists/list_formula.h"

namespace UMO {

/// A formula that a script gave a list's call and that cannot be parsed is refused before the call does anything:
/// "trees.filter: the formula 'speciez = 1' fails: ...".
inline ListFormula parsedFormula(const char* call, const QString& text, ListFormula formula)
{
    if (formula.error())
        ScriptCall(call).failFormula(text, *formula.error());
    return formula;
}

/// The sum or mean of a list's call, whose formula or filter failed during the walk, is an error of the script.
inline Aggregate aggregated(const char* call, const QString& expression, const QString& filter, Aggregate result)
{
    if (result.error())
        ScriptCall(call).failFormula(result.filterFailed() ? filter : expression, *result.error());
    return result;
}

/// Runs the body of a list's slot that evaluates the script's `formula` over the entries: whatever fails in it is the
/// formula's fault.
template <class Body>
auto formulaCall(const char* call, const QString& formula, const Body& body)
{
    return guarded([&] {
        try {
            return body();
        } catch (const ScriptCallError&) {
            throw;
        } catch (const IException& error) {
            ScriptCall(call).failFormula(formula, error.message());
        }
    });
}

} // namespace UMO
