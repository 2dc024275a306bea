// The set-up of the fire module and the yearly drought.

#include "plugins/fire/fire_module.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/unit/resource_unit.h"
#include "plugins/module_support.h"
#include "processes/climate/climate.h"

#include <algorithm>

void FireModule::setup()
{
    GlobalSettings& hub = GlobalSettings::instance();
    // The order matters: the spread grid takes its extent from the unit grid, and the border grid
    // is later set up from the spread grid.
    m_ruGrid.setup(hub.model()->unitGrid());
    m_spreadGrid.setup(m_ruGrid.metricRect(), fireCellSize);

    m_moduleSettings = moduleSettings("fire");
    m_settings = FireSettings::read(m_moduleSettings);
    // Gives the event a wind before any fire has drawn one, since a prescribed fire may keep the
    // latest wind. With the default speeds of 5 and 10 m/s it is 7.5 m/s.
    m_event.wind = {(m_settings.windSpeedMin + m_settings.windSpeedMax) / 2.0, m_settings.windDirection};
    if (m_settings.allowBurnIn)
        setupBorderGrid();

    constexpr double paintedIterations = 50.0;
    showLayers(m_layers, "fire");
    if (ModelController* controller = hub.controller())
        controller->paintGrid(&m_spreadGrid, "fire spread", GridViewRainbow, 0.0, paintedIterations);

    if (!hub.model()->dem())
        throw IException(
            "FireModule:setup: a digital elevation model is required for the fire module! (model.world.DEM)");
}

void FireModule::setupResourceUnit(const ResourceUnit& unit)
{
    // The grid gets its cells in setup(), which also fills the settings reader used below, so
    // setup() must run before any unit is set up.
    if (m_ruGrid.isEmpty())
        throw IException("FireModule: grid not properly setup!");
    m_ruGrid.valueAt(unit.boundingBox().center()).setup(unit, m_moduleSettings);
}

// A border cell lies inside the project area and has at least one of its eight neighbours outside
// it. A null neighbour does not count as outside, so the edge of the height grid alone makes no
// border.
void FireModule::setupBorderGrid()
{
    m_borderGrid.setup(m_spreadGrid);
    const auto isOutside = [](const HeightGridCell* cell) { return cell && !cell->isInProjectArea(); };
    GridRunner runner(GlobalSettings::instance().model()->heightGrid());
    while (const HeightGridCell* cell = runner.next()) {
        const auto neighbours = runner.neighbours8();
        if (!cell->isInProjectArea() || std::none_of(neighbours.begin(), neighbours.end(), isOutside))
            continue;
        if (std::uint8_t* border = m_borderGrid.cellAt(runner.currentCoord())) // an area mask may reach into the buffer
            *border = 1;
    }
}

// Writes only to the record under the centre of `unit`, which is what lets the units be handled in
// parallel. The ignition reads the result later.
void FireModule::calculateDroughtIndex(const ResourceUnit& unit, const WaterCycleData& water)
{
    FireRUData& data = m_ruGrid.valueAt(unit.boundingBox().center());
    data.KBDI = droughtIndex({unit.climate()->begin(), unit.climate()->end()}, water, data.meanAnnualPrecipitation);
}

void FireModule::run()
{
    // Asked before the handler is called, so a paused module does not call `onIgnition` either.
    if (!moduleSettings("fire").valueBool(".enabled")) // time events and scripts may pause the module
        return;
    if (m_script && !m_script->announceIgnition())
        return;
    ignition(false);
}
