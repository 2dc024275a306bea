#include "umo/activities/act_scheduled.h"

#include "core/exception.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

void ActScheduled::setup(const QJSValue& definition)
{
    Activity::setup(definition);
    addEvent(definition, "onEvaluate");
    if (!events().hasEvent("onEvaluate"))
        throw IException(
            QString("activity %1 (of type 'scheduled') requires to have the 'onEvaluate' event.").arg(name()));
}

/// A number that the event returns is a volume (m³) that it plans to harvest, on top of the trees it has marked.
bool ActScheduled::evaluate(FMStand* stand)
{
    governingActivity(stand).standFlags(stand).set(StandActivityFlags::FlagSimulate);
    const QJSValue result = events().run("onEvaluate", stand);
    if (stand->trace())
        stand->logTrace("executed onEvaluate event of", name(), "with result:", WenkScript::valueText(result));
    if (!result.isNumber())
        return result.toBool();
    if (result.toNumber() == 0.0)
        return false;

    stand->addScheduledHarvest(result.toNumber());
    stand->logTrace("scheduled harvest is now", stand->scheduledHarvest());
    return true;
}

} // namespace UMO
