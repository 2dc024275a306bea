#pragma once

#include "umo/script/context_object.h"

namespace UMO {

/// The global "unit": the planning unit of the context stand.
class UnitObj : public ContextObject
{
    Q_OBJECT
    Q_PROPERTY(QString harvestMode READ harvestMode)
    Q_PROPERTY(QString speciesComposition READ speciesComposition)
    Q_PROPERTY(double U READ U)
    Q_PROPERTY(QString thinningIntensity READ thinningIntensity)
    Q_PROPERTY(double MAIChange READ MAIChange)
    Q_PROPERTY(double MAILevel READ MAILevel)
    Q_PROPERTY(double landscapeMAI READ landscapeMAI)
    Q_PROPERTY(double mortalityChange READ unchanged)
    Q_PROPERTY(double mortalityLevel READ unchanged)
    Q_PROPERTY(double regenerationChange READ unchanged)
    Q_PROPERTY(double regenerationLevel READ unchanged)

public:
    using ContextObject::ContextObject;

    QString harvestMode() const;
    QString speciesComposition() const;
    double U() const; ///< that of the stand, which may differ from its unit's
    QString thinningIntensity() const;
    double MAIChange() const; ///< the unit's mean annual increment, m³/ha/yr
    double MAILevel() const;  ///< the one from the agent data file
    double landscapeMAI() const;
    static double unchanged() { return 1.0; }

public slots:
    /// Sets "U" or "thinningIntensity" for the stands below the age `when`, or for each as it finishes the activity of
    /// that name.
    bool agentUpdate(const QString& what, const QString& how, const QString& when);
    /// Asks for a decadal plan at the next opportunity.
    void updateManagementPlan();
};

} // namespace UMO
