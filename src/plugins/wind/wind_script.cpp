#include "plugins/wind/wind_script.h"

#include "core/script/script_guard.h"
#include "plugins/module_grids.h"
#include "plugins/wind/wind_module.h"
#include "scripting/script_support.h"

#include <QDebug>

int WindScript::windEvent(double windspeed, double winddirection, int max_iteration, bool simulate, int iteration)
{
    return guarded([&] {
        if (!landscapeFor("windEvent"))
            return -1;
        m_module.setWindProperties(toRadians(winddirection), windspeed);
        m_module.setSimulationMode(simulate);
        m_module.setMaximumIterations(max_iteration);
        int result = 0;
        try {
            m_module.run(iteration, /*fromScript=*/true);
        } catch (const IException& error) {
            qDebug() << "ERROR in windEvent():" << error.message();
            result = -1;
        }
        qDebug() << "run wind module from script...";
        return result;
    });
}

bool WindScript::gridToFile(const QString& grid_type, const QString& file_name) const
{
    return guarded([&] { return saveModuleLayer(m_module.layers(), grid_type, file_name); });
}

QJSValue WindScript::grid(const QString& type) const
{
    return guarded([&] { return layerForScript(m_module.layers(), type, "WindScript"); });
}

void WindScript::initialize()
{
    guarded([&] {
        if (!landscapeFor("initialize"))
            return;
        m_module.setup();
        qDebug() << "initialized the wind module.";
    });
}

void WindScript::initializeEdgeAge(int years)
{
    guarded([&] {
        if (!landscapeFor("initializeEdgeAge"))
            return;
        const bool wasSimulating = m_module.simulationMode();
        m_module.setSimulationMode(true); // so that other cells keep their ages
        m_module.resetGrid();
        m_module.initializeEdgeAge(years);
        m_module.incrementEdgeAge();
        m_module.setSimulationMode(wasSimulating);
    });
}

int WindScript::damagedArea(int threshold, const QString& fileName) const
{
    return guarded(
        [&] { return cellsInLargePatches(m_module.layers(), "basalAreaKilled", threshold, fileName, "WindScript"); });
}
