/*
 * Creates the fire module, its output table and its script object for each model, and hands the
 * model's calls on to the module.
 */
#include "plugins/fire/fire_plugin.h"

#include "plugins/fire/fire_out.h"
#include "plugins/module_support.h"

#include <QDebug>
#include <QJSEngine>

FirePlugin::FirePlugin()
{
    qDebug() << "Fire plugin created";
}

QString FirePlugin::description() const
{
    return "Fire disturbance module of Zarvo. Ignition and spread follow the FireBGC v2 model; severity and "
           "fire effects follow a published method of estimation from fuel and tree size. See the section on wildfire "
           "in docs/disturbances.md. Written by the Zarvo developers.";
}

void FirePlugin::setup()
{
    // Destroys the module of the previous model and builds the new one in place. The output comes
    // next because it keeps a reference to this new module.
    m_module.emplace();
    replaceOutput(std::make_unique<FireOut>(fireModule()));
    fireModule().setup();
}

void FirePlugin::setupScripting(QJSEngine* engine)
{
    auto* script = new FireScript(fireModule());
    engine->globalObject().setProperty("Fire", engine->newQObject(script));
    fireModule().setScript(script);
    qDebug() << "setup scripting called...";
}

// The generated code of two plug-ins cannot share a source file.
#include "moc_fire_plugin.cpp"
