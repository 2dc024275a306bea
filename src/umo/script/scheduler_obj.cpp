/*
 * Lets scripts log the unit's queue and change the options of the agent behind the context stand,
 * with each number checked before it is stored.
 */
#include "umo/script/scheduler_obj.h"

#include "core/script/script_arguments.h"
#include "umo/agents/agent.h"
#include "umo/agents/fm_unit.h"
#include "umo/scheduler/scheduler.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

void SchedulerObj::dump() const
{
    if (const FMStand* stand = contextStand())
        stand->unit().scheduler().dump();
}

void SchedulerObj::set(const char* name, double SchedulerOptions::*option, const QJSValue& value, double most)
{
    guarded([&] {
        const double checked = ScriptCall(QString("scheduler.") + name).number(value, "the value", 0.0, most);
        if (options())
            options()->*option = checked;
    });
}

SchedulerOptions* SchedulerObj::options() const
{
    // The options belong to the agent, so a change made for one stand affects the agent's other
    // units too.
    return contextStand() ? &contextStand()->unit().agent().schedulerOptions() : nullptr;
}

} // namespace UMO
