/*
 * Picks the disturbance plug-ins that the project file enables and hands the model's calls on to
 * them. init() fills one list for each interface; a plug-in can stand in several of them, and the
 * pointers are not owned. Afterwards the lists stay unchanged, and the other methods walk them in
 * order. The order of the main list thus decides which disturbance acts first in a year.
 */
#include "model/modules/modules.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_errors.h"

#include <QDebug>
#include <QPluginLoader>

#include <algorithm>

namespace {

// The cast gives null for an interface that the plug-in does not implement. A module that also
// implements WaterInterface thus ends up in both lists, as the same object.
template <class Interface>
void addIfImplemented(QObject* plugin, std::vector<Interface*>& modules)
{
    if (auto* module = qobject_cast<Interface*>(plugin))
        modules.push_back(module);
}

template <class List>
auto findByName(List& modules, const QString& name)
{
    return std::find_if(modules.begin(), modules.end(), [&](auto* module) { return module->name() == name; });
}

} // namespace

Modules::Modules() : Modules(QPluginLoader::staticInstances()) {}

void Modules::init(const QObjectList& plugins)
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    QStringList known = {"dryx"}; // the biotic disturbance engine, which the model runs itself
    for (QObject* plugin : plugins) {
        auto* module = qobject_cast<DisturbanceInterface*>(plugin);
        if (!module)
            continue;
        qDebug() << module->name();
        // Noted before the switch is checked, so that the error message below can also list the
        // modules that are switched off.
        known << module->name();
        if (!xml.valueBool(QString("modules.%1.enabled").arg(module->name())))
            continue;
        m_disturbanceModules.push_back(module);
        addIfImplemented(plugin, m_setupRUModules);
        addIfImplemented(plugin, m_waterModules);
        addIfImplemented(plugin, m_treeDeathModules);
    }
    // A module that is switched on but does not exist would silently not run.
    for (const QString& name : xml.enabledChildren("modules"))
        if (!known.contains(name))
            throw IException(QString("The project file switches on the module '%1' (modules.%1.enabled), which does "
                                     "not exist. The modules are: %2.")
                                 .arg(name, known.join(", ")));
    putWindBeforeBarkBeetle();
}

/// Bark beetles breed in the trees that this year's storm has thrown.
void Modules::putWindBeforeBarkBeetle()
{
    const auto wind = findByName(m_disturbanceModules, "wind");
    const auto barkBeetle = findByName(m_disturbanceModules, "barkbeetle");
    // Both iterators point into the same vector, so comparing them compares positions:
    // [barkbeetle, fire, wind] becomes [wind, fire, barkbeetle]. A missing bark beetle is end(),
    // which is never before wind. A missing wind has to be tested for, because the swap would
    // otherwise dereference end().
    if (wind != m_disturbanceModules.end() && barkBeetle < wind)
        std::iter_swap(wind, barkBeetle);
}

DisturbanceInterface* Modules::module(const QString& name) const
{
    const auto found = findByName(m_disturbanceModules, name);
    return found == m_disturbanceModules.end() ? nullptr : *found;
}

void Modules::setup() const
{
    for (DisturbanceInterface* module : m_disturbanceModules)
        module->setup();
    for (DisturbanceInterface* module : m_disturbanceModules)
        module->setupScripting(GlobalSettings::instance().scriptEngine());
}

void Modules::setupResourceUnit(const ResourceUnit* unit) const
{
    for (SetupResourceUnitInterface* module : m_setupRUModules)
        module->setupResourceUnit(unit);
}

void Modules::yearBegin() const
{
    for (DisturbanceInterface* module : m_disturbanceModules)
        module->yearBegin();
}

void Modules::run() const
{
    const DebugTimer timer("modules");
    for (DisturbanceInterface* module : m_disturbanceModules) {
        try {
            // The handlers go from the special to the general: placed after IException, the one
            // for WriteError would never be reached, and a failed file would only be logged.
            // Whatever a module changed before it failed stays in place.
            module->run();
        } catch (const ReportedScriptError&) { // the year goes on without the rest of what the module does
        } catch (const WriteError&) {
            throw; // a file that could not be written ends the year
        } catch (const IException& error) {
            qWarning() << "ERROR: uncaught exception in module '" << module->name() << "':";
            qWarning().noquote() << "ERROR:" << error.message();
            qWarning() << " **************************************** ";
        }
    }
}

// Called from the parallel tasks of the units, so a module can be entered for several units at
// once.
void Modules::calculateWater(const ResourceUnit* unit, const WaterCycleData* water) const
{
    for (WaterInterface* module : m_waterModules)
        module->calculateWater(unit, water);
}

void Modules::treeDeath(const Tree* tree, int removalType) const
{
    for (TreeDeathInterface* module : m_treeDeathModules)
        module->treeDeath(tree, removalType);
}
