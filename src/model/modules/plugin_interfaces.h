#pragma once

#include <QString>
#include <QtPlugin>

// A disturbance module is a static Qt plug-in: a QObject that implements DisturbanceInterface and any of the other
// three interfaces. Its one instance lives as long as the process and serves one model after the other.

class QJSEngine;
class ResourceUnit;
struct Tree;
struct WaterCycleData;

class DisturbanceInterface
{
public:
    virtual ~DisturbanceInterface() = default;

    /// The module's element below "modules" in the project file.
    virtual QString name() const = 0;
    virtual QString version() const = 0;
    virtual QString description() const = 0;

    /// Called for each new model, once its resource units exist.
    virtual void setup() = 0;
    virtual void yearBegin() = 0;
    /// The year's disturbance, after growth and regeneration.
    virtual void run() = 0;
    /// Publishes the module's script objects, after all modules are set up.
    virtual void setupScripting(QJSEngine* engine) = 0;
};

class SetupResourceUnitInterface
{
public:
    virtual ~SetupResourceUnitInterface() = default;

    /// Called while the project settings hold the environment's values for `unit`.
    virtual void setupResourceUnit(const ResourceUnit* unit) = 0;
};

class WaterInterface
{
public:
    virtual ~WaterInterface() = default;

    /// Called after the unit's yearly water cycle, in the parallel task of that unit.
    virtual void calculateWater(const ResourceUnit* unit, const WaterCycleData* water) = 0;
};

class TreeDeathInterface
{
public:
    virtual ~TreeDeathInterface() = default;

    /// Called on the model's thread for every tree that dies or is removed; `removalType` is a TreeRemovalType.
    virtual void treeDeath(const Tree* tree, int removalType) = 0;
};

Q_DECLARE_INTERFACE(DisturbanceInterface, "org.zarvo.DisturbanceInterface/1.0")
Q_DECLARE_INTERFACE(SetupResourceUnitInterface, "org.zarvo.SetupResourceUnitInterface/1.0")
Q_DECLARE_INTERFACE(WaterInterface, "org.zarvo.WaterInterface/1.0")
Q_DECLARE_INTERFACE(TreeDeathInterface, "org.zarvo.TreeDeathInterface/1.0")
