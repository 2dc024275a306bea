// What the viewer shows of a stand.

#include "umo/stands/fm_stand.h"

#include "model/species/species.h"
#include "umo/activities/activity.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/info_group.h"
#include "umo/programmes/fm_stp.h"
#include "umo/scheduler/scheduler.h"

namespace UMO {
namespace {

using Flags = StandActivityFlags;

QString flagLine(const QString& label, const Flags& record, Flags::Flag flag)
{
    // Both texts go into one arg() call, so a percent sign in an activity's name is not taken for
    // a place marker.
    return QString("%1: %2").arg(label, record.has(flag) ? "1" : "0");
}

QStringList allActivityLines(const std::vector<Flags>& records)
{
    QStringList lines;
    // Lists the records of every activity, whether active or not. Before the stand is initialised
    // there are none, and the list is empty.
    for (const Flags& record : records)
        lines << flagLine(record.activity->name() + " (active)", record, Flags::FlagActive)
              << flagLine(record.activity->name() + " (enabled)", record, Flags::FlagEnabled);
    return lines;
}

QStringList propertyLines(const std::map<QString, QJSValue>& properties)
{
    QStringList lines;
    // The map keeps its keys in order, so the lines come sorted by name, whatever the order in
    // which scripts set them.
    for (const auto& [name, value] : properties)
        lines << QString("%1: %2").arg(name, value.toString());
    return lines;
}

} // namespace

QStringList FMStand::info() const
{
    QStringList lines{QString("id: %1").arg(m_id)};
    lines << QString("unit: %1").arg(m_unit.id()) << infoGroup(m_unit.info());
    // activityInfo() reads the current record without checking the index, so it may be called only
    // when there is a current activity.
    if (currentActivity())
        lines << QString("activity: %1").arg(currentActivity()->name()) << infoGroup(activityInfo());
    lines << stateInfo() << "Basal area per species";
    // These shares date from the last reload and do not follow later removals, unlike the volume
    // shown in stateInfo().
    for (const SpeciesShare& share : species())
        lines << QString("%1: %2").arg(share.species->id(), QString::number(share.basalArea));
    lines << "All activities" << infoGroup(allActivityLines(m_flags));
    if (!m_properties.empty())
        lines << QString("properties: %1").arg(m_properties.size()) << infoGroup(propertyLines(m_properties));
    return lines << "Scheduler" << infoGroup(m_unit.scheduler().info(m_id));
}

QStringList FMStand::activityInfo() const
{
    // The labels appear in this order after the activity's own lines. A flag shows up only if it
    // is entered here; the one for activities out of sequence is not.
    const std::pair<const char*, Flags::Flag> shownFlags[] = {
        {"active", Flags::FlagActive},
        {"enabled", Flags::FlagEnabled},
        {"simulate", Flags::FlagSimulate},
        {"execute immediate", Flags::FlagExecuteImmediate},
        {"final harvest", Flags::FlagFinalHarvest},
        {"use scheduler", Flags::FlagUseScheduler},
        {"in scheduler", Flags::FlagInScheduler},
    };
    const Flags record = m_flags[m_currentIndex];
    QStringList lines = record.activity->info();
    for (const auto& [label, flag] : shownFlags)
        lines << flagLine(label, record, flag);
    return lines;
}

QStringList FMStand::stateInfo() const
{
    // The two ages have different sources and may differ: one is measured and then counted up by
    // execute(), the other runs from the start year of the rotation. A stand without a programme
    // shows "-" as its STP.
    return {QString("agent: %1").arg(m_unit.agent().type().name()),
            QString("STP: %1").arg(m_programme ? m_programme->name() : "-"),
            QString("U (yrs): %1").arg(m_U),
            QString("thinning int.: %1").arg(m_thinningIntensity),
            QString("last update: %1").arg(m_lastUpdate),
            QString("sleep (years): %1").arg(m_sleepYears),
            QString("scheduled harvest: %1").arg(m_scheduledHarvest),
            QString("basal area: %1").arg(basalArea()),
            QString("volume: %1").arg(volume()),
            QString("age: %1").arg(age()),
            QString("absolute age: %1").arg(absoluteAge()),
            QString("N/ha: %1").arg(stems()),
            QString("MAI (decadal) m3/ha*yr: %1").arg(decadalMAI())};
}

} // namespace UMO
