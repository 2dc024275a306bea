#pragma once

#include "umo/activities/activity.h"
#include "umo/activities/custom_thinning.h"

#include <vector>

namespace UMO {

/// The activity "thinning". Its evaluation marks trees, by custom thinnings or by choosing crop trees and their
/// competitors; the scheduler later has the marked trees removed, or runs "onExecute".
class ActThinning : public Activity
{
public:
    explicit ActThinning(FMSTP* programme)
        : Activity(programme, StandActivityFlags::FlagUseScheduler | StandActivityFlags::FlagSimulate)
    {}

    QString type() const override;
    void setup(const QJSValue& definition) override;
    bool evaluate(FMStand* stand) override;
    bool execute(FMStand* stand) override;

private:
    enum class ThinningType { Invalid, Custom, Selection };

    void setupCustom(const QJSValue& definition);
    void setupSingleCustom(const QJSValue& definition);
    void setupSelective(const QJSValue& definition);
    bool evaluateCustom(FMStand* stand, const CustomThinning& thinning) const;

    ThinningType m_thinningType = ThinningType::Invalid;
    std::vector<CustomThinning> m_customThinnings;
    int m_cropTreesPerHa = 0;
};

} // namespace UMO
