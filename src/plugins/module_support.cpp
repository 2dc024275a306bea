/*
 * Connects the disturbance modules with the program through GlobalSettings: their project
 * settings, output tables, viewer layers and the scripts run after an event.
 */
#include "plugins/module_support.h"

#include "core/global_settings.h"
#include "model/model_controller.h"
#include "output/output.h"
#include "output/output_manager.h"

ProjectXml moduleSettings(const QString& name)
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    return ProjectXml(settings.node("modules." + name), settings.fileName());
}

void replaceOutput(std::unique_ptr<Output> output)
{
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    // The earlier table of this name goes before the new one is added, and the name is read before
    // std::move empties the pointer.
    outputs.removeOutput(output->tableName());
    outputs.addOutput(std::move(output));
}

void showLayers(const LayeredGridBase& layers, const QString& name)
{
    if (ModelController* controller = GlobalSettings::instance().controller())
        controller->addLayers(&layers, name);
}

void runAfterEventCode(const QString& code, const QString& key)
{
    if (!code.isEmpty())
        GlobalSettings::instance().executeJavascript(code, key);
}
