/*
 * Gives each model a new module with its output and script object; setup() must come before every
 * other call that reaches the module.
 */
#include "plugins/barkbeetle/bark_beetle_plugin.h"

#include "plugins/barkbeetle/bark_beetle_out.h"
#include "plugins/barkbeetle/bark_beetle_script.h"
#include "plugins/module_support.h"

#include <QDebug>
#include <QJSEngine>

BarkBeetlePlugin::BarkBeetlePlugin()
{
    qDebug() << "Bark beetle plugin created";
}

void BarkBeetlePlugin::setup()
{
    m_module.emplace();
    // emplace() has destroyed the previous module, so an output that refers to its statistics must
    // go.
    replaceOutput(std::make_unique<BarkBeetleOut>(m_module->statistics()));
    m_module->setup();
}

void BarkBeetlePlugin::setupScripting(QJSEngine* engine)
{
    engine->globalObject().setProperty("BarkBeetle", engine->newQObject(new BarkBeetleScript(*m_module)));
    qDebug() << "setup scripting of BarkBeetlePlugin called...";
}

// The generated code of two plug-ins cannot share a source file.
#include "moc_bark_beetle_plugin.cpp"
