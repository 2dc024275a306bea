/*
 * Connects the wind module to the model and to scripts, which share one module; setup() has to
 * create it before anything else asks for it.
 */
#include "plugins/wind/wind_plugin.h"

#include "plugins/module_support.h"
#include "plugins/wind/wind_out.h"
#include "plugins/wind/wind_script.h"

#include <QDebug>
#include <QJSEngine>

WindPlugin::WindPlugin()
{
    qDebug() << "Wind plugin created";
}

WindPlugin::~WindPlugin()
{
    qDebug() << "wind plugin destroyed.";
}

QString WindPlugin::description() const
{
    return "Wind disturbance module for Zarvo. Written by the Zarvo developers.";
}

void WindPlugin::setup()
{
    // This ends the previous module, so the output, which refers to the module's event, is
    // replaced right after it.
    m_module.emplace();
    replaceOutput(std::make_unique<WindOut>(windModule().event()));
    windModule().setup();
}

void WindPlugin::setupScripting(QJSEngine* engine)
{
    engine->globalObject().setProperty("Wind", engine->newQObject(new WindScript(windModule())));
    qDebug() << "setup scripting for windmodule called...";
}

// Compiled here because the metadata of two plug-ins cannot share a source file.
#include "moc_wind_plugin.cpp"
