// One year of management: run() before the trees grow, yearEnd() after the disturbances.

#include "umo/forest_management_engine.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "model/landscape/map_grid.h"
#include "output/output_manager.h"
#include "umo/agents/fm_unit.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/scheduler/scheduler.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {
namespace {

/// The year goes on after an error of a hook, which `place` names.
ScriptResult callHook(const QJSValue& hook, const QString& place, int year, const QString& owner = {})
{
    // The year is the only argument of the hook. A failed result is reported and still returned,
    // so the caller can go on.
    const ScriptResult result = ScriptRunner::call(hook, {year});
    if (result.failed)
        reportScriptError(place, result, owner);
    return result;
}

} // namespace

void ForestManagementEngine::run(int debugYear)
{
    const Call call;
    // Only the sign of debugYear matters, not its value: run(5) after year 3 runs year 4.
    m_currentYear = debugYear > -1 ? m_currentYear + 1 : GlobalSettings::instance().currentYear();
    m_hasError = false;
    if (WenkScript::verbose())
        qCDebug(umoLog) << "ForestManagementEngine: run year" << m_currentYear;

    // The hooks run even while management is disabled, and because the flag is tested afterwards,
    // a hook can switch it for the same year. If management is off, an error recorded by a hook is
    // raised in yearEnd().
    runJavascriptHooks(/*finalize=*/false);
    if (m_enabled)
        manageUnits();
    else
        qCDebug(umoLog) << "ForestManagementEngine: UMO is currently disabled.";

    for (const auto& stand : m_stands) // from here on they collect this year's damage
        stand->resetDisturbances();
}

void ForestManagementEngine::yearEnd()
{
    const Call call;
    // The order matters: booking and outputs both read the harvests of the stands, which are reset
    // right after.
    bookHarvests();
    const DebugTimer timer("UMO:outputs");
    writeOutputs();
    for (const auto& stand : m_stands)
        stand->resetHarvests();
    // Comes before the final hook, so that scripts find the split stands with their areas and in
    // the stand grid.
    if (m_standLayoutChanged)
        updateStandLayout();
    runJavascriptHooks(/*finalize=*/true);
    // Raised last, so that an error recorded by a script does not keep the year from being booked
    // and written.
    raiseRecordedError();
}

void ForestManagementEngine::runJavascriptHooks(bool finalize)
{
    runLandscapeHook(finalize ? "runFinalize" : "run");
    if (!finalize)
        runStandHook();
}

void ForestManagementEngine::runLandscapeHook(const QString& name) const
{
    const QJSValue hook = ScriptRunner::global(name);
    if (!hook.isCallable())
        return;
    // Clears the stand that an earlier call may have left in the context, as this hook concerns
    // the whole landscape.
    WenkScript::setExecutionContext(nullptr);
    const ScriptResult result = callHook(hook, name, m_currentYear);
    if (WenkScript::verbose())
        qCDebug(umoLog) << qUtf8Printable(QString("executing '%1' function for year").arg(name)) << m_currentYear
                        << ", result:" << result.text();
}

void ForestManagementEngine::runStandHook() const
{
    const QString name = "runStand";
    const QJSValue hook = ScriptRunner::global(name);
    if (!hook.isCallable())
        return;
    qCDebug(umoLog) << "running the 'runStand' javascript function for" << m_stands.size() << "stands.";
    // Works on a copy of the list, so the hook may split stands; the new ones are not visited in
    // this round.
    for (FMStand* stand : stands()) {
        WenkScript::setExecutionContext(stand, /*withAgent=*/true);
        callHook(hook, name, m_currentYear, QString("the stand %1").arg(stand->id()));
    }
}

void ForestManagementEngine::manageUnits()
{
    {
        // All units are planned before any of them is executed. The block ends the timer, which
        // thus measures the planning alone.
        const DebugTimer timer("UMO:planUpdate");
        for (const auto& unit : m_units)
            updateUnitPlan(*unit);
    }
    for (const auto& unit : m_units)
        executeUnit(*unit);
    raiseRecordedError();
}

void ForestManagementEngine::updateUnitPlan(FMUnit& unit)
{
    if (m_hasError)
        return;
    // Due in years 0, 10, 20 and so on. A plan requested in year 13 comes in addition and does not
    // shift the one of year 20.
    if (m_currentYear % FMUnit::yearsPerPlan == 0 || unit.isPlanRequested()) {
        qCDebug(umoLog) << "*** execute decadal plan update ***";
        unit.planUpdate();
        unit.runAgent();
    }
    // Until year 1 is over there is no managed year whose harvest could be compared with the plan.
    if (m_currentYear > 1)
        unit.updatePlan();
}

void ForestManagementEngine::executeUnit(FMUnit& unit)
{
    // A copy, because activities may split stands and so add to the unit's list during the loop.
    const std::vector<FMStand*> unitStands = unit.stands();
    int executed = 0;
    for (FMStand* stand : unitStands) {
        if (m_hasError)
            break;
        if (stand->stp())
            stand->stp()->executeRepeatingActivities(*stand);
        executed += stand->execute();
    }
    if (m_hasError)
        return;
    if (WenkScript::verbose())
        qCDebug(umoLog) << "execute unit'" << unit.id() << "', ran" << executed << "of" << unitStands.size();
    // Reached only when all stands have run without an error; manageUnits() raises a recorded one
    // after the loop over the units.
    unit.scheduler().run();
}

/// Salvaged timber also counts against next year's plan.
void ForestManagementEngine::bookHarvests()
{
    for (const auto& unit : m_units) {
        // Empties the salvage account before the second loop fills it again, so it holds the
        // timber of this year alone. The other way round, the new entries would be lost.
        unit->resetHarvestCounter();
        for (const FMStand* stand : unit->stands())
            unit->addRealizedHarvest(stand->totalHarvest());
    }
    for (const auto& stand : m_stands)
        stand->unit().scheduler().addExtraHarvest(stand->salvagedVolume());
}

void ForestManagementEngine::writeOutputs() const
{
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    if (m_enabled) {
        outputs.execute("umoUnit");
        outputs.execute("umoStandDetail");
    }
    // These two are written even while management is disabled, unlike the two above.
    outputs.execute("umoStand");
    outputs.execute("umoStandRemoval");
}

/// Follows the stand map after this year's splits, and starts the new stands.
void ForestManagementEngine::updateStandLayout()
{
    const DebugTimer timer("UMO:stand_layout_update");
    // The grid and the map index are brought up to date first, so that the areas below are taken
    // from the new layout.
    fillStandGrid();
    indexStandMap(*standMap());
    m_standLayoutChanged = false;

    for (FMStand* stand : stands()) {
        // A stand that was split off has an area of 0 until it is first calculated, so this has to
        // be read before recalculateArea().
        const bool isNew = stand->area() == 0.0;
        stand->recalculateArea();
        if (isNew)
            stand->reload(/*force=*/true);
        // Catches the new stands, and also older ones that have no current activity.
        if (!stand->currentActivity())
            stand->initialize();
    }
}

void ForestManagementEngine::indexStandMap(MapGrid& map)
{
    map.createNeighbourIndex();
    map.createIndex();
}

} // namespace UMO
