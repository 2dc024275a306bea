#pragma once

#include "umo/activities/activity.h"

struct Tree;

namespace UMO {

class StandSplit;

/// The activity "salvage": decides which disturbed trees are taken out as timber and, in the year after, whether the
/// stand carries on, starts a new rotation or is split. It also answers the bark beetle module.
class ActSalvage : public Activity
{
public:
    /// The stand property that has the next run clear the stand through "onExecute".
    static constexpr auto runSalvageProperty = "_run_salvage";

    explicit ActSalvage(FMSTP* programme)
        : Activity(programme, StandActivityFlags::FlagOutOfSequence | StandActivityFlags::FlagExecuteImmediate |
                                  StandActivityFlags::FlagSalvage)
    {}

    QString type() const override { return "salvage"; }
    void setup(const QJSValue& definition) override;
    bool execute(FMStand* stand) override;
    QStringList info() const override;

    /// Whether a tree that a disturbance has killed is salvaged. Call it on the model's thread.
    bool evaluateRemove(Tree* tree) const;
    /// The answer of the event "onBarkBeetleAttack"; false without one.
    bool barkBeetleAttack(FMStand* stand, double generations, int infestedPixels) const;
    /// Whether infested trees of the stand are to be felled before the beetles leave them.
    bool checkSanitation(FMStand* stand);

private:
    bool clearStand(FMStand* stand);
    void checkStandAfterDisturbance(FMStand* stand) const;
    void splitStand(FMStand* stand, StandSplit& split) const;
    void writeDebugGrid(const StandSplit& split, const QString& fileName) const;

    std::unique_ptr<Expression> m_disturbanceCondition;
    std::unique_ptr<Expression> m_sanitationCondition;
    int m_maxPrepone = 0;                 ///< years by which a waiting harvest may be brought forward
    double m_thresholdSplitStand = 0.1;   ///< damaged share below which the stand stays as it is
    double m_thresholdClearStand = 0.9;   ///< damaged share above which the whole stand starts anew
    double m_thresholdIgnoreDamage = 5.0; ///< m³/ha up to which the canopy is not looked at
    bool m_debugSplit = false;
    QJSValue m_onDisturbanceCondition;
    bool m_asksScript = false; ///< whether that is a function
};

} // namespace UMO
