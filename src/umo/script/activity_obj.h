#pragma once

#include "umo/activities/stand_activity_flags.h"
#include "umo/script/context_object.h"

namespace UMO {

/// The flags of an activity for scripts: the global "activity", and what the functions of that name give.
class ActivityObj : public ContextObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active WRITE setActive)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool finalHarvest READ finalHarvest WRITE setFinalHarvest)
    Q_PROPERTY(bool scheduled READ scheduled WRITE setScheduled)
    Q_PROPERTY(QString name READ name)

public:
    explicit ActivityObj(WenkScript& script, FMStand* stand = nullptr, Activity* activity = nullptr)
        : ContextObject(script), m_stand(stand), m_activity(activity)
    {}

    /// Shows the stand's flags of `activity`, else of the activity at `index`, else of whichever is current. Without a
    /// stand it shows the activity's own flags.
    void show(FMStand* stand, Activity* activity = nullptr, int index = -1);

    bool active() { return flags().has(StandActivityFlags::FlagActive); }
    void setActive(bool on) { flags().set(StandActivityFlags::FlagActive, on); }
    bool enabled() { return flags().has(StandActivityFlags::FlagEnabled); }
    /// A stand whose current activity is disabled by name moves on to the next.
    void setEnabled(bool on);
    bool finalHarvest() { return flags().has(StandActivityFlags::FlagFinalHarvest); }
    void setFinalHarvest(bool on) { flags().set(StandActivityFlags::FlagFinalHarvest, on); }
    bool scheduled() { return flags().has(StandActivityFlags::FlagUseScheduler); }
    void setScheduled(bool on) { flags().set(StandActivityFlags::FlagUseScheduler, on); }
    QString name() const;

private:
    StandActivityFlags& flags();
    StandActivityFlags* findFlags() const;

    // Valid for as long as script() is.
    FMStand* m_stand;
    Activity* m_activity;
    int m_index = -1;
    StandActivityFlags m_scratch;
};

} // namespace UMO
