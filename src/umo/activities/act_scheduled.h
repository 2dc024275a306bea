#pragma once

#include "umo/activities/activity.h"

namespace UMO {

/// The activity "scheduled": a harvest whose trees a script chooses in "onEvaluate" and whose year the scheduler picks.
class ActScheduled : public Activity
{
public:
    explicit ActScheduled(FMSTP* programme)
        : Activity(programme, StandActivityFlags::FlagUseScheduler | StandActivityFlags::FlagSimulate)
    {}

    QString type() const override { return "scheduled"; }
    void setup(const QJSValue& definition) override;
    bool evaluate(FMStand* stand) override;
    bool execute(FMStand* stand) override { return executeHarvest(stand); }
};

} // namespace UMO
