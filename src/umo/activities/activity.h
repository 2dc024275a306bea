#pragma once

#include "umo/activities/constraints.h"
#include "umo/activities/events.h"
#include "umo/activities/schedule.h"
#include "umo/activities/stand_activity_flags.h"

#include <memory>

namespace UMO {

class FMStand;
class FMSTP;

/// One step of a stand treatment programme, which owns it. All stands of the programme share the activity; what
/// differs between them is in their StandActivityFlags.
class Activity
{
public:
    /// A new activity of the type "general", "scheduled", "planting", "salvage" or "thinning".
    static std::unique_ptr<Activity> createActivity(const QString& type, FMSTP* programme);

    virtual ~Activity() = default;
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    virtual QString type() const { return "base"; }
    virtual void setup(const QJSValue& definition);

    /// See Schedule::value().
    virtual double scheduleProbability(FMStand* stand, int year = -1) { return m_schedule.value(stand, year); }
    /// 1 when the stand meets all constraints, else 0.
    virtual double constraintValue(FMStand* stand) { return m_constraints.evaluate(stand); }
    /// Carries the activity out. False cancels it.
    virtual bool execute(FMStand* stand);
    /// Plans the activity for the scheduler. False cancels it.
    virtual bool evaluate(FMStand* /*stand*/) { return true; }
    /// Enables or disables the activity for the stand by its "enabledIf" condition, if it has one.
    virtual void checkEnabledIf(FMStand* stand);
    /// Lines for the viewer; "-" opens a group and "/-" closes it.
    virtual QStringList info() const;

    /// The stand's record of this activity; without a stand the activity's own, which holds the defaults. For a
    /// stand that has no such record, perhaps because a script has just changed its programme, it is a scratch record.
    StandActivityFlags& standFlags(FMStand* stand = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    /// The position in the programme, and in the flag list of each of its stands.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    FMSTP* programme() const { return m_programme; }
    const Schedule& schedule() const { return m_schedule; }
    const Events& events() const { return m_events; }

protected:
    /// Every activity starts active and enabled; its type may add `furtherFlags`.
    explicit Activity(FMSTP* programme, std::uint32_t furtherFlags = 0);

    /// The keys that every type knows, followed by `own`.
    static QStringList knownKeys(const QStringList& own);
    void addEvent(const QJSValue& definition, const QString& event) { m_events.setup(definition, {event}); }

    /// The activity whose record decides how removals on the stand are handled: the stand's current one. That is this
    /// activity unless a script runs it out of turn.
    Activity& governingActivity(const FMStand* stand);
    /// Runs "onExecute" with removals taking effect at once or, without that event, removes the marked trees.
    bool executeHarvest(FMStand* stand);

private:
    StandActivityFlags m_defaultFlags;
    int m_index = 0;
    QString m_name;
    FMSTP* m_programme;
    Schedule m_schedule;
    Constraints m_constraints;
    Events m_events;
    DynamicExpression m_enabledIf;
};

} // namespace UMO
