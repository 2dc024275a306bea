// One year in the life of the landscape.

#include "model/model.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "core/script/script_runner.h"
#include "model/model_controller.h"
#include "model/model_settings.h"
#include "model/modules/modules.h"
#include "model/species/species_set.h"
#include "model/time_events.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "processes/production/production_calculator.h"
#include "processes/regeneration/grass_cover.h"
#include "processes/regeneration/saplings.h"
#include "processes/water/water_cycle.h"

namespace {

RunStatistics& statistics()
{
    return GlobalSettings::instance().runStatistics();
}

// The script function runs before the counter moves on, so it still sees the year that has just
// ended. After year 1 the counter becomes 2, and the next beginYear() therefore advances the
// climates. An exception earlier in the year leaves the counter where it was.
void passToNextYear()
{
    GlobalSettings& hub = GlobalSettings::instance();
    hub.executeJSFunction("onYearEnd");
    hub.setCurrentYear(hub.currentYear() + 1);
    ScriptRunner::collectGarbage();
}

// Tells the controller, if there is one, about an IException and then lets it go on. Exceptions of
// other types pass through unreported.
template <class Phase>
void runReportingFailure(const Phase& phase)
{
    try {
        phase();
    } catch (const IException& error) {
        if (ModelController* controller = GlobalSettings::instance().controller())
            controller->throwError(error.message());
        // A bare throw keeps the exception's own type, so that callers can still tell derived
        // types apart.
        throw;
    }
}

} // namespace

// The order of the steps is part of the model. Trees that management removed leave the lists
// before the competition for light, so that they no longer cast shade. The second cleaning takes
// out the victims of the disturbances before the carbon cycle and the outputs look at the units.
// Trees that die while growing need no call here, because growTrees() cleans the lists itself.
void Model::runYear()
{
    const DebugTimer timer("Model::runYear()");
    statistics().reset();

    beginYear();
    manage();
    cleanTreeLists(true);
    competeForLight();
    grow();
    if (ModelSettings::current().regenerationEnabled)
        regenerate();
    disturb();
    cleanTreeLists(false);
    if (ModelSettings::current().carbonCycleEnabled)
        cycleCarbon();
    endYear();

    // The total has to be added before the statistics are written. The time for writing them and
    // for passToNextYear() is not part of it.
    statistics().totalYear += timer.elapsed();
    statistics().writeOutput();
    passToNextYear();
}

void Model::beginYear()
{
    m_modules->yearBegin();
    if (m_timeEvents)
        m_timeEvents->run();
    if (GlobalSettings::instance().currentYear() > 1) // the first year's weather was loaded with the project
        for (const auto& climate : m_climates)
            climate->nextYear();
    WaterCycle::resetPsiMin();
    for (ResourceUnit* unit : m_units)
        unit->newYear();
    for (const auto& speciesSet : m_speciesSets)
        speciesSet->newYear();
}

void Model::cleanTreeLists(bool recalculate)
{
    // A unit without dead trees is skipped altogether, so its statistics stay as they are. For the
    // others the flag is handed on to recreateStandStatistics().
    forEachUnit([recalculate](ResourceUnit* unit) {
        if (!unit->hasDeadTrees())
            return;
        unit->cleanTreeList();
        unit->recreateStandStatistics(recalculate);
    });
}

void Model::competeForLight()
{
    m_activity = "apply LIP";
    // Two full passes: if a tree read the light before all patterns were applied, it would miss
    // the shade of the trees that come later.
    applyPattern();
    m_activity = "read LIP";
    readPattern();
}

void Model::grow()
{
    m_activity = "tree growth";
    computeProduction();
    growTrees();
}

void Model::computeProduction()
{
    const DebugTimer timer("growRU()");
    // The stocked area and the fixed production are both finished before the unit tasks start, so
    // no task meets a half-prepared value.
    calculateStockedArea();
    ProductionCalculator::readFixedProduction();
    runProcess(&ResourceUnit::production);
}

void Model::calculateStockedArea()
{
    forEachUnit([this](ResourceUnit* unit) {
        // Each unit walks its own part of the height grid. Cells without trees are reported too:
        // of 100 cells with 60 stocked, the unit gets 100 calls, 60 of them with true.
        GridRunner runner(m_heightGrid, unit->boundingBox());
        while (const HeightGridCell* cell = runner.next())
            unit->countHeightCell(cell->isStocked());
    });
}

void Model::growTrees()
{
    const DebugTimer timer("growTrees()");
    runProcess([](ResourceUnit* unit) {
        unit->growTrees();
        // Taken before the lists are cleaned, so the count includes the trees that have died in
        // this year's growth.
        statistics().treeCount += int(unit->trees().size());
    });
    // A second pass, after all units have grown. The dead are removed first, so that the average
    // aging covers the survivors only.
    forEachUnit([](ResourceUnit* unit) {
        unit->cleanTreeList();
        unit->calculateAverageAging();
    });
    statistics().treeGrowth += timer.elapsed();
}

void Model::regenerate()
{
    const DebugTimer timer("Seed dispersal, establishment, sapling growth");
    m_activity = "Seed dispersal";
    for (const auto& speciesSet : m_speciesSets)
        speciesSet->regeneration();
    // Read at this point, the timer covers the dispersal alone; establishment and sapling growth
    // have timers of their own.
    statistics().seedDistribution += timer.elapsed();

    m_saplings->updateBrowsing();
    establishSaplings();
    growSaplings();
    m_grassCover->executeSimplified();
}

void Model::establishSaplings()
{
    const DebugTimer timer("establishment");
    m_activity = "Establishment";
    runProcess([this](ResourceUnit* unit) { m_saplings->establishment(unit); });
    statistics().establishment += timer.elapsed();
}

void Model::growSaplings()
{
    const DebugTimer timer("sapling growth");
    m_activity = "sapling growth";
    for (const auto& speciesSet : m_speciesSets)
        speciesSet->clearSaplingSeedMaps();
    runProcess([this](ResourceUnit* unit) { m_saplings->saplingGrowth(unit); });
    statistics().saplingGrowth += timer.elapsed();
}

void Model::disturb()
{
    // The biotic engine is run here and not by Modules, which knows it only by its name "dryx". An
    // IException of an ordinary module does not reach this method, with the exception of
    // WriteError.
    runBioticAgents();
    m_activity = "Disturbance modules";
    m_modules->run();
}

void Model::cycleCarbon()
{
    const DebugTimer timer("carbon cylce");
    m_activity = "carbon cycle";
    runProcess(&ResourceUnit::calculateCarbonCycle);
    statistics().carbonCycle += timer.elapsed();
}

void Model::endYear()
{
    const DebugTimer timer("outputs");
    forEachUnit(&ResourceUnit::yearEnd);
    // Not a parallel loop like the one above: parallel tasks would give the ids in a changing
    // order. Outputs are written last, when the units and the management have closed the year.
    for (ResourceUnit* unit : m_units) // in list order, which decides the ids of new states
        unit->updateForestState();
    endManagementYear();
    writeYearlyOutputs();
    statistics().writeOutputTime += timer.elapsed();
}

void Model::runProcess(const ParallelRunner::UnitTask& process) const
{
    runReportingFailure([&] { m_runner.run(process); });
}

// As above, but the runner also gets the neighbours of the units and keeps their order, for
// processes that reach beyond their own unit.
void Model::runProcess(const ParallelRunner::UnitTask& process, const ParallelRunner::Neighbours& neighbours) const
{
    runReportingFailure([&] { m_runner.runKeepingOrder(process, neighbours); });
}

// Bypasses m_runner and the report to the controller. The task should touch nothing but its own
// unit, as units may be handled at the same time.
void Model::forEachUnit(const ParallelRunner::UnitTask& task) const
{
    ParallelRunner::forEach(m_units.size(), [&](std::size_t i) { task(m_units[i]); });
}
