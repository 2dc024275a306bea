/*
 * Connects the script engine with the host: it publishes the global object "Dryx" and the
 * constructors for agents and items, and carries out what scripts ask of "Dryx". That object keeps
 * only a reference to the host, so agent lookups and runs go to the host's current state.
 */
#include "dryx/script/dryx_script.h"

#include "core/exception.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/dryx_host.h"
#include "dryx/items/dryx_biomass.h"
#include "dryx/items/dryx_colonization.h"
#include "dryx/items/dryx_dispersal.h"
#include "dryx/items/dryx_distribution.h"
#include "dryx/items/dryx_impact.h"
#include "dryx/items/dryx_life_cycle.h"
#include "dryx/items/dryx_output_item.h"
#include "dryx/logging.h"
#include "scripting/script_global.h"

#include <QJSEngine>

namespace DRYX {

void DryxHost::setupScripting()
{
    // This comes before the early return, so that each set-up points "Dryx" at this host's script
    // object even when the engine already has the constructors.
    ScriptRunner::setGlobal("Dryx", ScriptRunner::lend(&m_script));
    // "DryxAgent" stands for the whole list below: its presence is taken as the sign that an
    // earlier set-up on the same engine has added the constructors.
    if (ScriptRunner::engine().globalObject().hasOwnProperty("DryxAgent"))
        return;

    const std::pair<const char*, const QMetaObject*> constructors[] = {
        {"DryxAgent", &DryxAgent::staticMetaObject},
        {"DryxItem", &DryxItem::staticMetaObject},
        {"DryxDispersal", &DryxDispersal::staticMetaObject},
        {"DryxDistribution", &DryxDistribution::staticMetaObject},
        {"DryxColonization", &DryxColonization::staticMetaObject},
        {"DryxBiomass", &DryxBiomass::staticMetaObject},
        {"DryxLifeCycle", &DryxLifeCycle::staticMetaObject},
        {"DryxImpact", &DryxImpact::staticMetaObject},
        {"DryxOutput", &DryxOutputItem::staticMetaObject},
    };
    // newQMetaObject wraps a class so that scripts can call its invokable constructors with "new".
    // The script name may differ from the class name, as "DryxOutput" does.
    for (const auto& [name, metaObject] : constructors)
        ScriptRunner::setGlobal(name, ScriptRunner::engine().newQMetaObject(metaObject));
}

QStringList DryxScript::agents() const
{
    return m_host.agentNames();
}

QJSValue DryxScript::agent(const QString& agent_name) const
{
    return guarded([&] {
        const DryxAgent* agent = m_host.agentByName(agent_name);
        // An unknown name is an error and not an empty result, so a misspelt name shows at this
        // call.
        if (!agent)
            throw ScriptCallError("There is no Dryx Agent with name: " + agent_name);
        return agent->thisJSObj();
    });
}

void DryxScript::log(const QJSValue& obj) const
{
    guarded([&] { qCDebug(dryxLog).noquote() << ScriptGlobal::jsonText(obj); });
}

void DryxScript::run(const QJSValue& year)
{
    guarded([&] { m_host.runAgents(ScriptCall("Dryx.run").wholeNumberAsRead(year, "the year")); });
}

} // namespace DRYX
