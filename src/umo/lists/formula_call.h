#pragma once

#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"

#include <optional>

namespace UMO {

/// "the formula 'dbh * 2'", or "the formula 'dbh * 2' with the filter 'speciez = 1'": the formulas of a list's call
/// as its refusal names them.
inline QString formulaText(const QString& formula, const QString& filter = {})
{
    const QString text = "the formula " + quotedInput(formula);
    return filter.isEmpty() ? text : text + " with the filter " + quotedInput(filter);
}

/// A formula that a script gave a list's call and that fails is an error in that script: "trees.filter: the formula
/// 'speciez = 1' fails: ...". `formulas` is worded by formulaText().
[[noreturn]] inline void refuseFormula(const char* call, const QString& formulas, const QString& error)
{
    ScriptCall(call).fail(QString("%1 fails: %2").arg(formulas, error));
}

/// The same for an error that a walk over the list noted instead of raising it.
inline void refuseFailedFormula(const char* call, const QString& formulas, const std::optional<QString>& error)
{
    if (error)
        refuseFormula(call, formulas, *error);
}

/// Runs the body of a list's slot that does nothing but evaluate its formulas over the entries, so that whatever fails
/// in it is their fault.
template <class Body>
auto formulaCall(const char* call, const QString& formulas, const Body& body)
{
    return guarded([&] {
        try {
            return body();
        } catch (const ScriptCallError&) {
            throw;
        } catch (const IException& error) {
            refuseFormula(call, formulas, error.message());
        }
    });
}

} // namespace UMO
