/*
 * Keeps, for each event name, the script object that brought a function of that name, and calls
 * that function on demand. Names are registered first by setup; running an unregistered one
 * quietly yields undefined. The outcome of a call is logged when tracing is on, before a failure
 * is raised with the stand's context.
 */
#include "umo/activities/events.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

void Events::setup(const QJSValue& definition, const QStringList& names)
{
    for (const QString& name : names)
        if (FMSTP::valueFromJs(definition, name).isCallable())
            m_owners[name] = definition;
}

QJSValue Events::run(const QString& event, FMStand* stand, const QJSValueList& arguments) const
{
    const auto registered = m_owners.find(event);
    if (registered == m_owners.end())
        return {};
    const QJSValue owner = registered->second;
    if (stand)
        WenkScript::setExecutionContext(stand);

    ScriptResult result;
    // The function is looked up by name at each call, so a script that replaces it on its object
    // gets the new one.
    if (const QJSValue handler = owner.property(event); handler.isCallable()) {
        const DebugTimer timer("UMO:JSEvents:run");
        result = ScriptRunner::call(handler, arguments, owner);
    }
    if (WenkScript::verbose() || (stand && stand->trace()))
        qCDebug(umoLog) << (stand ? stand->context() : QString("<no stand>")) << "invoking javascript event" << event
                        << " result: " << result.text();
    if (result.failed)
        throw IException(errorMessage(event, scriptErrorMessage(result), stand));
    return result.value;
}

QString Events::dump() const
{
    QString text = "Registered events: ";
    for (const auto& [name, owner] : m_owners)
        text += name + ' ';
    return text;
}

QString Events::errorMessage(const QString& event, const QString& error, const FMStand* stand)
{
    // All three places are filled in one pass, so a "%1" inside the script's error text is not
    // taken for a placeholder.
    return QString("%3 Javascript error in event %1: %2").arg(event, error, stand ? stand->context() : QString("----"));
}

} // namespace UMO
