/*
 * Carries out what scripts ask of the object "Wind". Every method does its work inside guarded(),
 * and those that take numbers check them first. Calls that start a storm or change the module go
 * on only if landscapeFor() agrees. They all work on the one module that the plug-in also runs, so
 * a script's changes to its grids and settings remain there after the call.
 */
#include "plugins/wind/wind_script.h"

#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "plugins/module_grids.h"
#include "plugins/wind/wind_module.h"
#include "scripting/script_support.h"

#include <QDebug>

int WindScript::windEvent(const QJSValue& windspeed, const QJSValue& winddirection, const QJSValue& max_iteration,
                          bool simulate, const QJSValue& iteration)
{
    return guarded([&] {
        const ScriptCall call("Wind.windEvent");
        const double speed = call.number(windspeed, "the wind speed", 0.0);
        const double direction = call.number(winddirection, "the wind direction", 0.0, 360.0);
        const int iterations = call.wholeNumberAsRead(max_iteration, "the number of iterations", 0);
        // The default of -1 means no single iteration, so that the storm runs through all of them.
        const int only = call.wholeNumberAsRead(iteration, "the iteration", -1);
        if (!landscapeFor("windEvent"))
            return -1;
        m_module.setWindProperties(toRadians(direction), speed);
        m_module.setSimulationMode(simulate);
        m_module.setMaximumIterations(iterations);
        int result = 0;
        try {
            m_module.run(only, /*fromScript=*/true);
        } catch (const WriteError&) {
            throw;
        } catch (const IException& error) {
            qDebug().noquote() << "ERROR in windEvent():" << error.message();
            result = -1;
        }
        qDebug() << "run wind module from script...";
        return result;
    });
}

bool WindScript::gridToFile(const QString& grid_type, const QString& file_name) const
{
    return guarded([&] { return saveModuleLayer("Wind.gridToFile", m_module.layers(), grid_type, file_name); });
}

QJSValue WindScript::grid(const QString& type) const
{
    return guarded([&] { return layerForScript(m_module.layers(), type, "WindScript", "Wind.grid"); });
}

void WindScript::initialize()
{
    guarded([&] {
        if (!landscapeFor("initialize"))
            return;
        // Sets up the existing module again and does not build a new one, so the references held
        // by this object and by the output stay valid.
        m_module.setup();
        qDebug() << "initialized the wind module.";
    });
}

void WindScript::initializeEdgeAge(const QJSValue& years)
{
    guarded([&] {
        const int age =
            ScriptCall("Wind.initializeEdgeAge").wholeNumberAsRead(years, "the age of the edges in years", 0);
        if (!landscapeFor("initializeEdgeAge"))
            return;
        const bool wasSimulating = m_module.simulationMode();
        m_module.setSimulationMode(true); // so that other cells keep their ages
        m_module.resetGrid();
        m_module.initializeEdgeAge(age);
        // Runs after the ages are set and adds a year at once: edges given an age of 5 end up at
        // 6, while an age of 0 stays 0.
        m_module.incrementEdgeAge();
        m_module.setSimulationMode(wasSimulating);
    });
}

int WindScript::damagedArea(const QJSValue& threshold, const QString& fileName) const
{
    return guarded([&] {
        const int cells = ScriptCall("Wind.damagedArea").wholeNumberAsRead(threshold, "the threshold", 0);
        return cellsInLargePatches(m_module.layers(), "basalAreaKilled", cells, fileName, "WindScript");
    });
}
