/*
 * Fills the grid of chances once during setup, with 1 everywhere or with the values of a map.
 * Nothing here resets it later, so what the yearly handler writes into it stays until it is
 * overwritten.
 */
#include "dryx/items/dryx_distribution.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/helper.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"

namespace DRYX {

void DryxDistribution::readDefinition(const Definition& definition, DryxEvents& events)
{
    m_grid = SharedGrid(agent().grid());
    m_grid.values->initialize(1.0);
    agent().variables().registerGridVar(m_grid.values, "dispersalGrid");
    events.setup(definition.object(), {Event::Calculate, Event::Setup});

    if (const QJSValue map = definition.optional("map"); map.isString() && !map.toString().isEmpty())
        loadMap(GlobalSettings::instance().path(map.toString()));
}

void DryxDistribution::loadMap(const QString& fileName)
{
    Grid<double> map;
    if (!loadGridFromFile(map, fileName))
        throw IException(QString("Cannot load the map file '%1' (%2).").arg(fileName, Helper::unreadable(fileName)));
    // The copy below runs to the end of the map without looking at the size of the target, so a
    // map of another layout must be refused first.
    if (!haveSameLayout(map, agent().grid()))
        throw IException(QString("The map file '%1' has %2, but the agent has %3.")
                             .arg(fileName, layoutText(map), layoutText(agent().grid())));
    // Overwrites the values in place, so m_grid.values remains the grid that was registered as a
    // variable.
    std::copy(map.begin(), map.end(), m_grid.values->begin());
    qCDebug(dryxSetupLog) << "Loaded input file" << fileName << "for the DryxDistribution" << name();
}

} // namespace DRYX
