#pragma once

#include "model/modules/plugin_interfaces.h"
#include "plugins/wind/wind_module.h"

#include <QObject>

#include <optional>

/// Ties the wind module to the model. The plug-in lives as long as the process; each model gets a new module.
class WindPlugin : public QObject, public DisturbanceInterface, public SetupResourceUnitInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.zarvo.windplugin")
    Q_INTERFACES(DisturbanceInterface SetupResourceUnitInterface)

public:
    WindPlugin();
    ~WindPlugin() override;

    /// Exists once a model has set the plug-in up.
    WindModule& windModule() { return m_module.value(); }

    QString name() const override { return "wind"; }
    QString version() const override { return "0.1"; }
    QString description() const override;
    void setup() override;
    void setupScripting(QJSEngine* engine) override;
    void setupResourceUnit(const ResourceUnit* unit) override { windModule().setupResourceUnit(unit); }
    void yearBegin() override {}
    void run() override { windModule().run(); }

private:
    std::optional<WindModule> m_module;
};
