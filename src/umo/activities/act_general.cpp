/*
 * Runs an activity whose whole effect is a script function: the setup stores the function
 * "action", and each execution calls it for the stand and passes its answer on.
 */
#include "umo/activities/act_general.h"

#include "core/exception.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

void ActGeneral::setup(const QJSValue& definition)
{
    Activity::setup(definition);
    m_action = FMSTP::valueFromJs(definition, "action", "", "Activity of type 'general'.");
    // Refused here, so that execute() can call the action without checking it.
    if (!m_action.isCallable())
        throw IException("'general' activity has not a callable javascript 'action'.");
}

bool ActGeneral::execute(FMStand* stand)
{
    // The action gets no arguments, so the stand has to be set as context before the call.
    WenkScript::setExecutionContext(stand);
    if (WenkScript::verbose() || stand->trace())
        qCDebug(umoLog) << stand->context() << "activity 'general': execute of" << name();
    const ScriptResult result = ScriptRunner::call(m_action);
    if (result.failed)
        throw IException(QString("%1 Javascript error in 'general' activity '%3': %2")
                             .arg(stand->context(), scriptErrorMessage(result), name()));
    // Converted by the rules of Javascript: an action that returns nothing gives undefined and so
    // false.
    return result.value.toBool();
}

QStringList ActGeneral::info() const
{
    return Activity::info() << "this is the 'general' activity; the activity is not scheduled. Use the action-slot to "
                               "define what should happen.";
}

} // namespace UMO
