/*
 * Links mixture types to programmes, creates agents from the script definition and hands out
 * changes of management to stands. setup() must come first, since the other calls use the
 * definition and the links it stores, and the engine must already have the programmes, because
 * links are resolved to pointers at once. Updates are queued for each unit by addAgentUpdate(),
 * and agentUpdateForStand() applies those that are due until their counters run out.
 */
#include "umo/agents/agent_type.h"

#include "core/exception.h"
#include "core/input_number.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "umo/agents/agent.h"
#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"
#include "umo/stands/whole_years.h"

#include <QJSValueIterator>

#include <algorithm>

namespace UMO {
namespace {

bool changeThinningIntensity(FMStand& stand, int intensity)
{
    if (stand.thinningIntensity() == intensity) {
        stand.logTrace("AgentUpdate: update of thinningIntensity class to", intensity,
                       " not done (value already set).");
        return false;
    }
    stand.setThinningIntensity(intensity);
    qCDebug(umoLog) << stand.context() << "AgentUpdate: changed to thinningIntensity class:" << intensity;
    return true;
}

bool changeRotationLength(FMStand& stand, int years)
{
    // Compared in whole years because the update is a whole number; a fraction in the stand's
    // value does not by itself count as a change.
    if (wholeYears(stand.U()) == years) {
        stand.logTrace("AgentUpdate: update of U to", years, " not done (value already set).");
        return false;
    }
    stand.setU(years);
    qCDebug(umoLog) << stand.context() << "AgentUpdate: changed to U" << stand.U();
    return true;
}

void apply(const AgentUpdate& update, FMStand& stand)
{
    const int value = update.value.toInt();
    // At most one of the two can act, as each first tests the type. Other types change nothing
    // here, and the programme's expressions are evaluated again only after a real change.
    const bool changed = (update.type == AgentUpdate::ThinningIntensity && changeThinningIntensity(stand, value)) ||
                         (update.type == AgentUpdate::RotationLength && changeRotationLength(stand, value));
    if (changed && stand.stp())
        stand.stp()->evaluateDynamicExpressions(stand);
}

} // namespace

void AgentType::setup(const QJSValue& definition, const QString& name)
{
    m_name = name;
    // Old links go before the checks. After an exception the type therefore holds the new name and
    // definition, but only the links made before the fault.
    m_programmes.clear();
    m_definition = definition;
    if (!definition.isObject())
        throw IException(
            QString("UMO:AgentType:setup: the javascript object for agent '%1' could not be found.").arg(name));
    const QJSValue links = definition.property("stp");
    if (!links.isObject())
        throw IException(
            QString("UMO:AgentType:setup: the javascript definition of agent '%1' does not have a section for 'stp'.")
                .arg(name));

    for (QJSValueIterator link(links); link.next();) {
        const QString programmeName = link.value().toString();
        FMSTP* programme = ForestManagementEngine::instance().stp(programmeName);
        if (!programme)
            throw IException(QString("UMO:AgentType:setup: definition of agent '%1': the STP for mixture type '%2': "
                                     "'%3' is not available.")
                                 .arg(name, link.name(), programmeName));
        // For {default: 'spruce'} the key is "default" and the programme is the engine's "spruce".
        m_programmes[link.name()] = programme;
    }
    if (m_programmes.empty()) // no stand could get a programme from this type
        throw IException(QString("UMO:AgentType:setup: the section 'stp' of agent '%1' links no mixture type to a "
                                 "programme; give at least {default: 'name of a programme'}.")
                             .arg(name));
    if (WenkScript::verbose())
        qCDebug(umoSetupLog) << "setup of agent" << name << m_programmes.size() << "links to STPs established.";
}

QStringList AgentType::mixtureTypes() const
{
    QStringList names;
    for (const auto& [name, programme] : m_programmes)
        names << quotedInput(name);
    return names;
}

std::optional<QString> AgentType::callFunction(const QString& name) const
{
    const QJSValue function = m_definition.property(name);
    // No value means that the function is missing, which Agent::selectProgramme() answers with the
    // default programme; an empty text is a result.
    if (!function.isCallable())
        return std::nullopt;
    const ScriptResult result = ScriptRunner::call(function, {}, m_definition);
    if (result.failed) // what the caller gets then is the error's text
        reportScriptError(QString("the function '%1' of the agent type '%2'").arg(name, m_name), result);
    return result.text();
}

void AgentType::addSTP(const QString& name)
{
    FMSTP* programme = ForestManagementEngine::instance().stp(name);
    if (!programme)
        throw IException(
            QString("AgentType::addSTP: definition of agent '%1': the STP  '%2' is not available.").arg(m_name, name));
    // The programme's own name becomes the key, so it replaces a mixture type of the same name.
    m_programmes[name] = programme;
}

FMSTP* AgentType::stpByName(const QString& mixtureType) const
{
    const auto found = m_programmes.find(mixtureType);
    return found == m_programmes.end() ? nullptr : found->second;
}

Agent& AgentType::createAgent(const QString& name)
{
    const QJSValue definition = callNewAgent();
    auto agent = std::make_unique<Agent>(*this, definition);
    if (!name.isEmpty())
        agent->setName(name);
    else
        agent->setName(definition.hasProperty("name") ? definition.property("name").toString() : agent->name());
    // The agent is named before the engine takes it over. setName() runs in each case, so the
    // script object also learns a generated name such as "agent_3".
    return ForestManagementEngine::instance().addAgent(std::move(agent));
}

QJSValue AgentType::callNewAgent()
{
    // The fallback is stored in the definition, so it is made only once. Its agents refer to the
    // type's own scheduler object rather than to copies.
    if (!m_definition.property("newAgent").isCallable())
        m_definition.setProperty("newAgent",
                                 ScriptRunner::evaluate("(function() { return {scheduler: this.scheduler } })").value);
    const QJSValue newAgent = m_definition.property("newAgent");
    if (!newAgent.isCallable())
        throw IException(QString("The agent type '%1' does not have a valid 'newAgent' function.").arg(m_name));

    const ScriptResult result = ScriptRunner::call(newAgent, {}, m_definition);
    // An agent cannot be built from an error, so this raises an exception, whereas callFunction()
    // only reports the error.
    if (result.failed)
        throw IException(
            QString("calling the 'newAgent' function of agent type '%1' returned with the following error: %2")
                .arg(m_name, scriptErrorMessage(result)));
    return result.value;
}

void AgentType::addAgentUpdate(const AgentUpdate& update, FMUnit& unit)
{
    Updates& updates = m_updates[&unit];
    // Used-up updates are removed only here, when a new one arrives; until then
    // agentUpdateForStand() skips them.
    updates.erase(std::remove_if(updates.begin(), updates.end(), [](const auto& old) { return old->counter <= 0; }),
                  updates.end());
    updates.insert(updates.begin(), std::make_shared<AgentUpdate>(update));
    // Enough for one application per stand: with 12 stands the update is spent after the twelfth.
    updates.front()->counter = unit.numberOfStands();

    // The unit takes the new value at once, while its stands get theirs through
    // agentUpdateForStand().
    if (update.type == AgentUpdate::ThinningIntensity)
        unit.setThinningIntensity(update.value.toInt());
    else if (update.type == AgentUpdate::RotationLength)
        unit.setU(update.value.toInt());

    // An age of -1 marks an update that waits for an activity, so no stand is due yet.
    if (update.age == -1)
        return;
    for (FMStand* stand : unit.stands()) {
        stand->logTrace("Agent-update: update if stand-age: ", stand->age(), " < update-age: ", update.age);
        // The empty activity leaves only the age to decide. Older updates of the unit that are due
        // at this age are applied as well.
        if (stand->age() <= update.age)
            agentUpdateForStand(*stand, {}, wholeYears(stand->age()));
    }
}

bool AgentType::agentUpdateForStand(FMStand& stand, const QString& afterActivity, int age)
{
    bool applied = false;
    // A copy of the list, because a script run by apply() may change the stored one during the
    // loop. The pointers are shared, so the counters still count for both.
    const Updates updates = m_updates[&stand.unit()];
    for (const auto& update : updates) {
        if (update->counter <= 0 || !update->appliesTo(afterActivity, age))
            continue;
        // Counted before applying, so that scripts started by apply() already see the lower
        // number. An update counts as applied even if the stand had the value before.
        --update->counter;
        apply(*update, stand);
        applied = true;
    }
    return applied;
}

} // namespace UMO
