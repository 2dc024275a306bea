#include "umo/script/scheduler_obj.h"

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

SchedulerOptions* SchedulerObj::options() const
{
    return contextStand() ? &contextStand()->unit().agent().schedulerOptions() : nullptr;
}

} // namespace UMO
