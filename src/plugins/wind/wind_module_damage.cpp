// What one iteration of a storm does to the exposed cells.

#include "plugins/wind/wind_module.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "model/model.h"
#include "model/tree/tree_handle.h"
#include "model/unit/resource_unit.h"
#include "model/unit/trees_by_cell.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>

#include <cmath>
#include <optional>

/// The cells are judged in parallel; trees fall on the model's thread, since others listen to that.
WindModule::Impact WindModule::damageCells()
{
    const DebugTimer timer("wind:impact");
    Impact impact;
    // Workers judge units side by side and only write to their own unit's cells. The deferred
    // calls fill `impact` by reference, and the log line and the return below read it, so they
    // must all have run when run() comes back.
    GlobalSettings::instance().model()->parallelRunner().run([&](ResourceUnit* unit) {
        std::vector<CellDamage> cells = assessUnit(*unit);
        if (!cells.empty())
            ParallelRunner::defer(
                [this, unit, &impact, cells = std::move(cells)] { damageUnit(*unit, cells, impact); });
    });
    qDebug() << "calculated impact for" << impact.processed << "pixels, affected" << impact.affected;
    return impact;
}

/// The fate of each exposed cell of a unit.
std::vector<WindModule::CellDamage> WindModule::assessUnit(const ResourceUnit& unit)
{
    // loadCellTrees() stored this flag under the same centre point.
    const bool soilFrozen = m_ruGrid.valueAt(unit.boundingBox().center()).soilFrozen;
    // Starts at the first exposed cell, so that a unit without one adds no time to the record.
    std::optional<DebugTimer> timer;
    std::vector<CellDamage> cells;
    GridRunner runner(m_grid, unit.boundingBox());
    while (WindCell* cell = runner.next()) {
        if (!cell->isExposed())
            continue;
        if (!timer)
            timer.emplace("wind:impact:speed");
        // Cells with the results None and Undefined go into the list too, because damageUnit()
        // counts them as processed.
        cells.push_back({runner.currentIndex(), assessCell(*cell, soilFrozen)});
    }
    return cells;
}

/// A cell stands or falls with its tallest tree. Only cells with trees are ever exposed.
WindModule::Damage WindModule::assessCell(WindCell& cell, bool soilFrozen) const
{
    const ExposedTree& tree = cell.tallestTree;
    const WindSpeciesParameters& parameters = speciesParameters(tree.species);
    // With a topo of 1.2 and a wind of 30 m/s, the additive way gives 31.2 m/s and the other one
    // 36 m/s.
    const double localWind =
        m_settings.additiveTopography ? cell.topo + m_event.windSpeed : cell.topo * m_event.windSpeed;
    // How many trees like the tallest would make up the basal area of the cell: 0.4 m² with a
    // tallest tree of 0.1 m² counts as 4 stems.
    const double stems = cell.basalArea / tree.basalArea;
    const double competition = m_settings.lriTransferFunction.calculate(tree.lightResourceIndex);

    const double wind = crownWindSpeed(tree, parameters, stems, localWind * m_event.gustFactor);
    const CriticalWindSpeeds critical =
        criticalWindSpeeds(tree, parameters, cell.edge, competition, m_settings.factorEdge);
    cell.windSpeedCrown = wind;
    cell.cwsUproot = critical.uproot;
    cell.cwsBreak = critical.breakage;

    // This test has to come first. A comparison with NaN is false, so the cell would otherwise
    // pass the next check and count as damaged.
    if (std::isnan(wind) || std::isnan(critical.uproot) || std::isnan(critical.breakage))
        return Damage::Undefined;
    // Frozen soil holds the roots, so only breakage counts there. With critical speeds of 25 m/s
    // for uprooting and 30 m/s for breakage, a wind of 28 m/s uproots on soft soil and does
    // nothing on frozen soil.
    if ((soilFrozen ? critical.breakage : critical.lower()) > wind)
        return Damage::None;
    return soilFrozen || critical.breakage < critical.uproot ? Damage::Breakage : Damage::Uprooting;
}

void WindModule::damageUnit(ResourceUnit& unit, const std::vector<CellDamage>& cells, Impact& impact)
{
    TreesByCell trees(heightCellSize);
    for (const CellDamage& cell : cells) {
        ++impact.processed;
        impact.undefined += cell.kind == Damage::Undefined;
        if (cell.kind != Damage::Uprooting && cell.kind != Damage::Breakage)
            continue;
        damageCell(cell, trees.livingTrees(unit, m_grid.cellCenterPoint(cell.index)));
        ++impact.affected;
    }
}

/// Half of a broken stem stays standing. Uprooted trees tear out the saplings around them.
void WindModule::damageCell(const CellDamage& damage, const std::vector<TreeHandle>& trees)
{
    const bool uprooting = damage.kind == Damage::Uprooting;
    const double stemToSnag = uprooting ? 0.0 : 0.5;
    Saplings* saplings = GlobalSettings::instance().model()->saplings();
    if (uprooting && saplings && !m_simulationMode)
        saplings->clearSaplingsInRect(m_grid.cellRect(damage.index), /*removeBiomass=*/false, /*resprout=*/true);

    WindCell& cell = m_grid.valueAtIndex(damage.index);
    for (const TreeHandle& handle : trees) {
        Tree* tree = handle.get();
        // Dead trees are left out so that they do not enter the sums again.
        if (!tree || tree->isDead())
            continue;
        // The sums are taken before the removal below, while the tree still stands. A simulated
        // storm counts its losses in the same way but leaves the trees alone.
        ++cell.treesKilled;
        cell.basalAreaKilled += tree->basalArea();
        cell.sumVolume += tree->volume();
        ++m_event.treesKilled;
        m_event.basalAreaKilled += tree->basalArea();
        m_event.volumeKilled += tree->volume();
        if (!m_simulationMode) {
            tree->setFlag(TreeDeadWind);
            tree->removeDisturbance(/*stemToSoil=*/1.0 - stemToSnag, stemToSnag, /*branchToSoil=*/1.0,
                                    /*branchToSnag=*/0.0, /*foliageToSoil=*/1.0);
        }
    }

    // Done in a simulation too, although its trees still stand, so that later iterations find the
    // cell felled.
    cell.clearForest();
    cell.iteration = m_event.currentIteration;
    ++cell.nEvents;
    if (!m_simulationMode)
        cell.edgeAge = 0;
}
