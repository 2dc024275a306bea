#pragma once

#include "model/modules/plugin_interfaces.h"
#include "plugins/fire/fire_module.h"

#include <QObject>

#include <optional>

/// Ties the fire module to the model. The plug-in lives as long as the process; each model gets a new module.
class FirePlugin : public QObject, public DisturbanceInterface, public WaterInterface, public SetupResourceUnitInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.zarvo.fireplugin")
    Q_INTERFACES(DisturbanceInterface WaterInterface SetupResourceUnitInterface)

public:
    FirePlugin();

    /// Exists once a model has set the plug-in up.
    FireModule& fireModule() { return m_module.value(); }

    QString name() const override { return "fire"; }
    QString version() const override { return "1.0"; }
    QString description() const override;
    void setup() override;
    void setupScripting(QJSEngine* engine) override;
    void setupResourceUnit(const ResourceUnit* unit) override { fireModule().setupResourceUnit(*unit); }
    void yearBegin() override {}
    void calculateWater(const ResourceUnit* unit, const WaterCycleData* water) override
    {
        fireModule().calculateDroughtIndex(*unit, *water);
    }
    void run() override { fireModule().run(); }

private:
    std::optional<FireModule> m_module;
};
