/*
 * Computes once a year how likely each cell is to be reached from the agent's spreading cells.
 * runYear() resets the shared grid to 1 in the sources and 0 elsewhere, lets a script change it,
 * applies the kernel around each source and then calls a second handler with the result. Grid
 * values and agent cells share one index, which links a chance to its cell. The random draw in
 * decide() is not part of that sequence and happens only on call.
 */
#include "dryx/items/dryx_dispersal.h"

#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/random/random_generator.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/items/dryx_life_cycle.h"
#include "dryx/logging.h"

#include <algorithm>

namespace DRYX {

QString DryxDispersal::info() const
{
    return QString("Type: DryxDispersal\nDesc: %2\nKernel grid size: %1")
        .arg(QString::number(m_kernel.weights().sizeX()), description());
}

void DryxDispersal::readDefinition(const Definition& definition, DryxEvents& events)
{
    qCDebug(dryxSetupLog) << "Dryx Dispersal constructor";
    const double maxDistance = definition.required("maxDistance", "'maxDistance' is a required property!").toNumber();
    const QString formula = definition.required("kernel", "'kernel' is a required property!").toString();
    m_kernel = DispersalKernel(formula, maxDistance, agent().cellSize());
    if (const QString fileName = definition.text("debugKernel"); !fileName.isEmpty())
        saveKernel(GlobalSettings::instance().path(fileName));

    m_grid = SharedGrid(agent().grid());
    events.setup(definition.object(), {Event::BeforeSpread, Event::AfterSpread, Event::Setup});
    agent().variables().registerGridVar(m_grid.values, "dispersalGrid");
}

void DryxDispersal::saveKernel(const QString& fileName) const
{
    saveEsriAscii(fileName, m_kernel.weights());
    qCDebug(dryxSetupLog) << "debug: saved dispersal kernel to " << fileName;
}

void DryxDispersal::runYear()
{
    markSources();
    // The handler sees the marked sources before the kernel is applied. Writing 1 into a cell
    // makes it a source, and any other value stops it from being one.
    events().run(Event::BeforeSpread, thisJSObj());
    spread();
    events().run(Event::AfterSpread, thisJSObj());
}

void DryxDispersal::markSources()
{
    m_grid.values->initialize(0.0);
    for (const DryxCell& cell : agent().cells())
        if (cell.spreading)
            m_grid.values->valueAtIndex(cell.index) = 1.0;
}

/// A cell is a source when its value is exactly 1 at the moment its turn comes.
void DryxDispersal::spread()
{
    Grid<double>& chances = *m_grid.values;
    // Settled once, before the loop changes the grid. If spreading can lift a later cell to 1,
    // each source is applied at once so that the loop finds the new one; otherwise the sources are
    // collected and applied together at the end.
    const bool oneByOne = canSpreadingCreateSources();
    std::vector<int> sources;
    for (DryxCell& cell : agent().cells()) {
        if (chances.valueAtIndex(cell.index) != 1.0)
            continue;
        release(cell);
        if (oneByOne)
            m_kernel.spread(chances, cell.index);
        else
            sources.push_back(cell.index);
    }
    m_kernel.spreadAll(chances, sources);
}

/// Positive weights that sum to 1 cannot raise a value from 0 to 1, however many sources there are.
bool DryxDispersal::canSpreadingCreateSources() const
{
    // A grid of 0, 1, 0 gives false unless a weight is negative. A single 0.5, as a script may
    // leave it, gives true.
    return m_kernel.weights().min() < 0.0 || std::any_of(m_grid.values->begin(), m_grid.values->end(),
                                                         [](double value) { return value != 0.0 && value != 1.0; });
}

void DryxDispersal::release(DryxCell& source)
{
    ++source.group->stats.NDispersing;
    const DryxLifeCycle* lifeCycle = agent().lifeCycle();
    // A source that a script has set need not be a spreading cell, and such a cell is not killed
    // here.
    if (source.spreading && lifeCycle && lifeCycle->dieAfterDispersal())
        source.die();
    agent().notifyItems(source, CellEvent::Spread);
}

void DryxDispersal::decide()
{
    serveScript([this] {
        for (int index = 0; index < m_grid.values->count(); ++index) {
            double& chance = m_grid.values->valueAtIndex(index);
            // Cells with a chance of 0 use up no random number and keep their active state.
            if (!(chance > 0.0))
                continue;
            // A chance of 0.3 arrives on a draw of 0.2 but not on a draw of 0.3.
            const bool arrives = chance > drandomBelowOne();
            chance = arrives ? 1.0 : 0.0;
            // Grid positions without a cell still get their 0 or 1.
            if (DryxCell* cell = agent().grid().valueAtIndex(index))
                cell->active = arrives;
        }
    });
}

} // namespace DRYX
