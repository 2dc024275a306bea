/*
 * Holds what the activity types share: reading a definition, the per-stand switch by "enabledIf"
 * and the harvest that ends a planned activity. Because one activity serves many stands, code that
 * changes a stand's state goes through standFlags and not through members. Types that extend setup
 * call it first and then add their own events and settings.
 */
#include "umo/activities/activity.h"

#include "umo/info_group.h"
#include "umo/lists/fm_tree_list.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

using Flags = StandActivityFlags;

Activity::Activity(FMSTP* programme, std::uint32_t furtherFlags)
    : m_defaultFlags{this, Flags::FlagActive | Flags::FlagEnabled | furtherFlags}, m_programme(programme)
{}

void Activity::setup(const QJSValue& definition)
{
    m_schedule.setup(FMSTP::valueFromJs(definition, "schedule", "", "setup activity"));
    if (WenkScript::verbose())
        qCDebug(umoSetupLog) << m_schedule.dump();

    // Drops the events of an earlier setup, and also any that a derived type added before calling
    // this method.
    m_events.clear();
    m_events.setup(definition, {"onCreate", "onSetup", "onEnter", "onExit", "onExecute", "onExecuted", "onCancel"});
    if (WenkScript::verbose())
        qCDebug(umoSetupLog) << "Events: " << m_events.dump();

    if (const QJSValue constraint = FMSTP::valueFromJs(definition, "constraint"); !constraint.isUndefined())
        m_constraints.setup(constraint);
    m_enabledIf.setup(FMSTP::valueFromJs(definition, "enabledIf"));
}

bool Activity::execute(FMStand* stand)
{
    // The script's answer is not looked at, so returning false from "onExecute" does not cancel
    // the activity.
    m_events.run("onExecute", stand);
    return true;
}

void Activity::checkEnabledIf(FMStand* stand)
{
    // Without a condition the flag keeps whatever value it has, including one set elsewhere.
    if (!m_enabledIf.isSet())
        return;
    const bool passes = m_enabledIf.evaluate(stand);
    standFlags(stand).set(Flags::FlagEnabled, passes);
}

QStringList Activity::info() const
{
    QStringList lines{QString("Activity '%1': type '%2'").arg(m_name, type())};
    lines << "Events" << infoGroup({m_events.dump()});
    lines << "Schedule" << infoGroup({m_schedule.dump()});
    return lines << "Constraints" << infoGroup(m_constraints.dump());
}

StandActivityFlags& Activity::standFlags(FMStand* stand)
{
    return stand ? stand->flagsOf(*this) : m_defaultFlags;
}

QStringList Activity::knownKeys(const QStringList& own)
{
    return QStringList{"schedule", "constraint", "type"} + own;
}

Activity& Activity::governingActivity(const FMStand* stand)
{
    Activity* current = stand->currentActivity();
    return current ? *current : *this;
}

bool Activity::executeHarvest(FMStand* stand)
{
    if (!m_events.hasEvent("onExecute")) {
        stand->logTrace("activity", m_name, "remove all marked trees.");
        FMTreeList(stand).removeMarkedTrees();
        return true;
    }
    // Fetched once before the script runs, so the flag is cleared and set on the same activity
    // even if the script makes another one current.
    Activity& governing = governingActivity(stand);
    governing.standFlags(stand).clear(Flags::FlagSimulate);
    const bool executed = Activity::execute(stand);
    // Back to simulation, so that removals at the next evaluation are again only planned.
    governing.standFlags(stand).set(Flags::FlagSimulate);
    return executed;
}

} // namespace UMO
