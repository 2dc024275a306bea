/*
 * Turns each call that the model makes on a module into a call of a replaceable function. A test
 * assigns the functions it cares about; the others keep defaults that do nothing, so the module
 * can take part in a run untouched.
 */
#pragma once

#include "model/modules/plugin_interfaces.h"

#include <QObject>

#include <functional>

/// A disturbance module that does what a test tells it to. While it lives, it is also found as a static plug-in.
class ProbeModule : public QObject,
                    public DisturbanceInterface,
                    public SetupResourceUnitInterface,
                    public WaterInterface,
                    public TreeDeathInterface
{
public:
    explicit ProbeModule(QString name = "probe");
    ~ProbeModule() override;

    // The defaults are empty lambdas because calling an empty std::function throws
    // std::bad_function_call; for the same reason none of these may be set to nullptr.
    std::function<void()> onSetup = [] {};
    std::function<void()> onSetupScripting = [] {};
    std::function<void(const ResourceUnit*)> onSetupUnit = [](auto) {};
    std::function<void()> onYearBegin = [] {};
    std::function<void(const ResourceUnit*)> onWater = [](auto) {};
    std::function<void(const WaterCycleData*)> onWaterData = [](auto) {};
    std::function<void(const Tree*, int)> onTreeDeath = [](auto, auto) {};
    std::function<void()> onRun = [] {};

    QString name() const override { return m_name; }
    QString version() const override { return "1"; }
    QString description() const override { return {}; }
    void setup() override { onSetup(); }
    void setupScripting(QJSEngine*) override { onSetupScripting(); }
    void setupResourceUnit(const ResourceUnit* unit) override { onSetupUnit(unit); }
    void yearBegin() override { onYearBegin(); }
    // Serves two callbacks, first the one for the unit and then the one for the data, so a test
    // can set either alone.
    void calculateWater(const ResourceUnit* unit, const WaterCycleData* data) override
    {
        onWater(unit);
        onWaterData(data);
    }
    void treeDeath(const Tree* tree, int removalType) override { onTreeDeath(tree, removalType); }
    void run() override { onRun(); }

    /// Stands in for what Q_INTERFACES would generate.
    void* qt_metacast(const char* interfaceId) override;

private:
    QString m_name;
};
