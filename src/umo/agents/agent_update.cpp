/*
 * Reads the kind of an update from its script name, decides whether it is due for a stand and
 * describes it for output.
 */
#include "umo/agents/agent_update.h"

namespace UMO {

AgentUpdate::Type AgentUpdate::typeFromText(const QString& text)
{
    if (text == "U")
        return RotationLength;
    if (text == "thinningIntensity")
        return ThinningIntensity;
    return text == "species" ? SpeciesComposition : None;
}

bool AgentUpdate::appliesTo(const QString& finishedActivity, int standAge) const
{
    // Either condition is enough. With an age of 60 a stand of 59 is due and one of 60 is not; a
    // negative stand age rules out the age test.
    return (!finishedActivity.isEmpty() && finishedActivity == afterActivity) || (standAge >= 0 && standAge < age);
}

QString AgentUpdate::dump() const
{
    // Indexed by the type, so the texts must keep the order of the enum's values.
    const char* const changes[] = {nullptr, "AgentUpdate: update thinning interval to '%1'.",
                                   "AgentUpdate: update U to '%1'.",
                                   "AgentUpdate: update species composition to '%1'."};
    const QString what = type == None ? QString() : QString(changes[type]).arg(value);
    return what + (afterActivity.isEmpty() ? QString("Update (before) age '%1'.").arg(age)
                                           : QString("Update after activity '%1'.").arg(afterActivity));
}

} // namespace UMO
