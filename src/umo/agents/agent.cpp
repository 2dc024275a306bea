/*
 * Prepares an agent's planning units and their stands for management. setup() reads the scheduler
 * options, passes settings to each unit and then to its stands, and lets the agent type's script
 * choose a programme for stands that lack one. The type must offer a programme under "default",
 * and the units must have been added before.
 */
#include "umo/agents/agent.h"

#include "core/exception.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/programmes/fm_stp.h"
#include "umo/scheduler/scheduler.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

Agent::Agent(AgentType& type, QJSValue definition)
    : m_type(type), m_definition(std::move(definition)), m_name(QString("agent_%1").arg(++s_createdCount))
{}

void Agent::setName(const QString& name)
{
    m_name = name;
    m_definition.setProperty("name", name);
}

void Agent::setup()
{
    constexpr int mediumRotation = 2;
    m_schedulerOptions.setup(m_definition.property("scheduler"));
    FMSTP* defaultProgramme = m_type.stpByName("default");
    if (!defaultProgramme)
        throw IException("Agent::setup(): default-STP not defined");

    for (FMUnit* unit : m_units) {
        // The unit gets its rotation length first, because setupStand() copies it to the stands.
        unit->setU(defaultProgramme->rotationLength(mediumRotation));
        unit->scheduler().setEnabled(m_schedulerOptions.enabled);
        for (FMStand* stand : unit->stands())
            setupStand(*stand, *defaultProgramme);
    }
}

void Agent::setupStand(FMStand& stand, FMSTP& defaultProgramme) const
{
    // Remembered here, since assigning a programme changes the answer that the last step needs.
    const bool needsProgramme = !stand.stp();
    if (needsProgramme) {
        stand.reload();
        stand.assignSTP(selectProgramme(stand, defaultProgramme));
    }
    stand.setU(stand.unit().U());
    stand.setThinningIntensity(stand.unit().thinningIntensity());
    stand.setSpeciesComposition(stand.unit().speciesComposition());
    if (needsProgramme)
        stand.initialize();
}

FMSTP& Agent::selectProgramme(FMStand& stand, FMSTP& defaultProgramme) const
{
    // Set before the call so that the script's onSelect runs for this stand.
    WenkScript::setExecutionContext(&stand);
    const std::optional<QString> mixtureType = m_type.callFunction("onSelect");
    if (!mixtureType)
        return defaultProgramme;

    // The text of a script error also arrives here and is looked up like a mixture type, which
    // normally ends in the exception below.
    FMSTP* programme = m_type.stpByName(*mixtureType);
    if (!programme)
        throw IException(
            QString("Agent::setup(): the selected mixture type '%1' for stand '%2' is not valid for agent '%3'.")
                .arg(*mixtureType, QString::number(stand.id()), m_name));
    return *programme;
}

} // namespace UMO
