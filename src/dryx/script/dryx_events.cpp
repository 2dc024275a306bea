/*
 * Finds the script functions for events in a definition object and calls them. setup must come
 * first: it notes which of the given events have a callable member, and an event without that note
 * is passed over from then on. The run overloads only differ in the arguments they supply; runWith
 * looks the function up afresh, calls it and turns a script error into an IException.
 */
#include "dryx/script/dryx_events.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/script/script_errors.h"
#include "dryx/agent/dryx_agent.h"

#include <array>

namespace DRYX {

namespace {

// The names stand in the order of the Event enumerators, which index the array, so a new event
// needs its name at the same position.
const QString& nameOf(Event event)
{
    static const std::array<QString, int(Event::Count)> names{
        "onSetup",       "onYearBegin", "onYearEnd",   "onTreeRemoved", "onBeforeSpread",
        "onAfterSpread", "onCalculate", "onMortality", "onExit",        "onImpact"};
    return names[int(event)];
}

} // namespace

void DryxEvents::setup(const QJSValue& definition, std::initializer_list<Event> events)
{
    m_definition = definition;
    for (const Event event : events)
        m_handled[int(event)] = Definition(definition).optional(nameOf(event)).isCallable();
}

QJSValue DryxEvents::handler(Event event) const
{
    // If a script has since replaced the handler by something that cannot be called, the result is
    // undefined and the event passes without an error.
    const QJSValue function = hasEvent(event) ? m_definition.property(nameOf(event)) : QJSValue();
    return function.isCallable() ? function : QJSValue();
}

QJSValue DryxEvents::run(Event event, const QJSValue& argument) const
{
    return runWith(event, [&](const QJSValue& function, const QJSValue& thisObject) {
        return ScriptRunner::call(function, {argument}, thisObject);
    });
}

QJSValue DryxEvents::run(Event event, DryxCell& cell) const
{
    const auto call = [&](const QJSValue& function, const QJSValue& thisObject) {
        return cell.agent->scriptCaller().callWithCell(function, cell, thisObject);
    };
    return hasEvent(event) ? runWith(event, call, cell.index) : QJSValue();
}

QJSValue DryxEvents::runWith(Event event, const Call& call, int cellIndex) const
{
    const QJSValue function = handler(event);
    if (function.isUndefined())
        return {};
    const DebugTimer timer("DRYX:JSEvents:run");
    const ScriptResult result = call(function, m_definition);
    // Unlike in a dynamic expression, an undefined result is no error here: a handler need not
    // return anything.
    if (result.failed || result.value.isError())
        throw IException(QString("%3 Javascript error in event %1: %2")
                             .arg(nameOf(event), scriptErrorMessage(result), QString::number(cellIndex)));
    return result.value;
}

} // namespace DRYX
