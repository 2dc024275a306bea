/*
 * Maps the type name in a definition to a new activity that belongs to the caller. The activity
 * has only its default flags so far; its setup must still read the definition.
 */
#include "umo/activities/activity.h"

#include "core/exception.h"
#include "umo/activities/act_general.h"
#include "umo/activities/act_planting.h"
#include "umo/activities/act_salvage.h"
#include "umo/activities/act_scheduled.h"
#include "umo/activities/act_thinning.h"

namespace UMO {

std::unique_ptr<Activity> Activity::createActivity(const QString& type, FMSTP* programme)
{
    if (type == "general")
        return std::make_unique<ActGeneral>(programme);
    if (type == "scheduled")
        return std::make_unique<ActScheduled>(programme);
    if (type == "planting")
        return std::make_unique<ActPlanting>(programme);
    if (type == "salvage")
        return std::make_unique<ActSalvage>(programme);
    if (type == "thinning")
        return std::make_unique<ActThinning>(programme);
    // Names match exactly, including case, so "Thinning" ends here too; null is never returned.
    throw IException(QString("Error: the activity type '%1' is not a valid type.").arg(type));
}

} // namespace UMO
