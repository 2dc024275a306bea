#pragma once

#include <QJSValue>

#include <bitset>
#include <functional>
#include <initializer_list>

struct ScriptResult;

namespace DRYX {

struct DryxCell;

enum class Event {
    Setup,
    YearBegin,
    YearEnd,
    TreeRemoved,
    BeforeSpread,
    AfterSpread,
    Calculate,
    Mortality,
    Exit,
    Impact,
    Count
};

/// The handlers in the definition of an agent or item, which are called with that definition as `this`. A handler must
/// be there at the set-up; from then on scripts may exchange it.
///
/// Raising an event gives the handler's result, which is undefined without one. An error in it raises IException.
class DryxEvents
{
public:
    void setup(const QJSValue& definition, std::initializer_list<Event> events);

    bool hasEvent(Event event) const { return m_handled[int(event)]; }
    /// Undefined unless the event has a handler that can be called.
    QJSValue handler(Event event) const;

    QJSValue run(Event event, const QJSValue& argument) const;
    QJSValue run(Event event, DryxCell& cell) const;

    /// For other arguments: `call` gets the handler and its `this`. Errors name `cellIndex`.
    using Call = std::function<ScriptResult(const QJSValue& handler, const QJSValue& thisObject)>;
    QJSValue runWith(Event event, const Call& call, int cellIndex = -1) const;

private:
    QJSValue m_definition;
    std::bitset<int(Event::Count)> m_handled;
};

} // namespace DRYX
