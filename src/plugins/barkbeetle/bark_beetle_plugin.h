#pragma once

#include "model/modules/plugin_interfaces.h"
#include "plugins/barkbeetle/bark_beetle_module.h"

#include <QObject>

#include <optional>

/// Ties the bark beetle module to the model. The plug-in lives as long as the process; each model gets a new module.
class BarkBeetlePlugin : public QObject,
                         public DisturbanceInterface,
                         public SetupResourceUnitInterface,
                         public TreeDeathInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.zarvo.barkbeetleplugin")
    Q_INTERFACES(DisturbanceInterface SetupResourceUnitInterface TreeDeathInterface)

public:
    BarkBeetlePlugin();

    QString name() const override { return "barkbeetle"; }
    QString version() const override { return "1.0"; }
    QString description() const override { return "bark beetle module for Zarvo."; }
    void setup() override;
    void setupScripting(QJSEngine* engine) override;
    void setupResourceUnit(const ResourceUnit* unit) override { m_module->setupResourceUnit(*unit); }
    void yearBegin() override { m_module->yearBegin(); }
    void treeDeath(const Tree* tree, int /*removalType*/) override { m_module->treeDeath(*tree); }
    void run() override { m_module->run(0); }

private:
    std::optional<BarkBeetleModule> m_module;
};
