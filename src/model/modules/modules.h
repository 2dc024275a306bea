#pragma once

#include "model/modules/plugin_interfaces.h"

#include <QObject>

#include <vector>

/// The plug-in host: it keeps the disturbance modules that the project enables and passes the model's calls on to
/// them. Owned by the model; the modules themselves outlive it.
class Modules
{
public:
    /// Chooses among the static plug-ins of the program.
    Modules();
    explicit Modules(const QObjectList& plugins) { init(plugins); }

    /// The enabled module of that name, or null.
    DisturbanceInterface* module(const QString& name) const;
    bool needsUnitSetup() const { return !m_setupRUModules.empty(); }
    bool listensToTreeDeath() const { return !m_treeDeathModules.empty(); }

    void setup() const;
    void setupResourceUnit(const ResourceUnit* unit) const;

    void yearBegin() const;
    /// A module's IException is logged, and the next module runs.
    void run() const;
    void calculateWater(const ResourceUnit* unit, const WaterCycleData* water) const;
    void treeDeath(const Tree* tree, int removalType) const;

private:
    void init(const QObjectList& plugins);
    void putWindBeforeBarkBeetle();

    std::vector<DisturbanceInterface*> m_disturbanceModules;
    std::vector<SetupResourceUnitInterface*> m_setupRUModules;
    std::vector<WaterInterface*> m_waterModules;
    std::vector<TreeDeathInterface*> m_treeDeathModules;
};
