// The beginning and the end of a model, and all of its calls into the scripts, the outputs and the engines. The other
// source files of the model know nothing of these layers.

#include "model/model.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/project_keys.h"
#include "core/version.h"
#include "dryx/dryx_host.h"
#include "model/environment.h"
#include "model/landscape/dem.h"
#include "model/landscape/map_grid.h"
#include "model/model_controller.h"
#include "model/modules/modules.h"
#include "model/species/species_set.h"
#include "model/time_events.h"
#include "model/unit/resource_unit.h"
#include "output/output_manager.h"
#include "output/states/qem_states.h"
#include "processes/climate/climate.h"
#include "processes/regeneration/grass_cover.h"
#include "processes/regeneration/saplings.h"
#include "scripting/management.h"
#include "scripting/script_global.h"
#include "umo/forest_management_engine.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Written in this order. All of these tables are in the yearly list too, so their series begins
// with the initial state and goes on with each year.
constexpr const char* startupOutputs[] = {"stand",        "landscape", "sapling",  "saplingdetail", "tree",
                                          "dynamicstand", "qemstate",  "devstage", "kavuri"};

constexpr const char* yearlyOutputs[] = {
    "tree",           "treeremoved",      "stand",        "landscape", "landscape_removed", "sapling",
    "saplingdetail",  "production_month", "dynamicstand", "standdead", "management",        "carbon",
    "carbonflow",     "soilinput",        "water",        "qemgpp",    "qemstate",          "qemindicator",
    "qemuniquestate", "devstage",         "kavuri"};

/// Notes in the output database when, and by which version, it was written.
void writeRunInfo(const QSqlDatabase& database, const QString& timestamp)
{
    QSqlQuery query(database);
    // The chain stops at the first statement that fails. Dropping the table first means that a
    // file used again holds the entry of the latest run alone.
    const bool prepared = query.exec("drop table if exists runinfo") &&
                          query.exec("create table runinfo (timestamp, version)") &&
                          query.prepare("insert into runinfo (timestamp, version) values (?, ?)");
    query.addBindValue(timestamp);
    query.addBindValue(versionDescription());
    // Testing the preparation first keeps exec() from running after a failure, so the error
    // reported is that of the statement that failed.
    if (!prepared || !query.exec())
        throw IException(QString("Cannot write to the output database %1: %2")
                             .arg(database.databaseName(), query.lastError().text()));
}

} // namespace

// Registers the model in the global settings, where the grids of the landscape look it up. There
// is room for one model at a time, and the destructor empties that place whichever model is in it,
// so an old model has to be gone before the next is constructed.
Model::Model()
{
    GlobalSettings& hub = GlobalSettings::instance();
    hub.setCurrentYear(0);
    hub.setModel(this);
    hub.resetScriptEngine();
    qDebug() << "extended debug checks disabled.";
}

Model::~Model()
{
    // The model stays registered while its parts are torn down, so code that runs in their
    // destructors can still find it.
    clear();
    GlobalSettings::instance().setModel(nullptr);
}

void Model::clear()
{
    m_isSetup = false;
    qDebug() << "Model clear: attempting to clear" << m_units.size() << "RU, " << m_speciesSets.size()
             << "SpeciesSets.";

    m_dryx.reset();
    // The runner, the unit grid and the look-up by id are emptied before the units are released,
    // so that none of them is left pointing at a destroyed unit.
    m_runner.setup({});
    m_unitGrid.clear();
    m_unitsById.clear();
    m_units.clear();
    m_ownedUnits.clear();
    m_speciesSets.clear();
    m_climates.clear();

    // The trees reach the two grids through shared pointers set for the whole class; these are
    // reset before the grids lose their contents.
    Tree::setGrids(nullptr, nullptr);
    m_lightGrid.clear();
    m_heightGrid.clear();
    m_saplings.reset();
    m_management.reset();
    m_environment.reset();
    m_timeEvents.reset();
    m_standGrid.reset();
    m_modules.reset();
    m_dem.reset();
    m_grassCover.reset();
    m_managementEngine.reset();
    m_forestStates.reset();

    // The outputs are closed after the engines and the management are gone, so nothing that was
    // torn down above can find them closed already.
    GlobalSettings::instance().outputManager().close();
    qDebug() << "Model ressources freed.";
}

// Without a script file in the project, nothing is loaded and "onBeforeCreate" is not called
// either. The call comes after loading, because the script is what defines the function.
void Model::loadProjectScript()
{
    GlobalSettings& hub = GlobalSettings::instance();
    const QString name = hub.settings().value("system.javascript.fileName");
    if (name.isEmpty())
        return;
    const QString fileName = hub.path(name, "script");
    ScriptGlobal::loadScriptFile(fileName);
    // A model can run without a controller, which merely remembers the file name.
    if (ModelController* controller = hub.controller())
        controller->setLastScriptFile(fileName);
    hub.executeJSFunction("onBeforeCreate");
}

void Model::registerScriptObjects()
{
    ScriptGlobal::registerGlobalObjects();
}

// Each engine has its own switch, and any combination is possible. The management engine is just
// constructed here, with setupManagementEngine() and initializeManagementEngine() to follow,
// whereas DRYX is set up at once.
void Model::setupEngines()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    if (xml.valueBool("model.management.umoEnabled"))
        createManagementEngine();
    if (xml.valueBool("model.management.enabled"))
        setupScriptedManagement();
    if (xml.valueBool("model.settings.qemStates.enabled"))
        m_forestStates = std::make_unique<QEMStates>();
    if (xml.valueBool("modules.dryx.enabled")) {
        m_dryx = std::make_unique<DRYX::DryxHost>();
        m_dryx->setup();
    }
}

void Model::setupScriptedManagement()
{
    GlobalSettings& hub = GlobalSettings::instance();
    m_management = std::make_unique<Management>();
    // Without a file of its own, the object "management" serves the project script.
    const QString name = hub.settings().value("model.management.file");
    if (name.isEmpty())
        return;
    const QString fileName = hub.path(name, "script");
    m_management->loadScript(fileName);
    qDebug() << "setup management using script" << fileName;
}

void Model::createManagementEngine()
{
    // Assigning alone would construct the new engine while the old one still exists; this way the
    // old one is destroyed first.
    m_managementEngine.reset();
    m_managementEngine = std::make_unique<UMO::ForestManagementEngine>();
}

void Model::setupManagementEngine()
{
    if (!m_managementEngine)
        return;
    m_managementEngine->setup();
    // The hook runs twice: here, between setup and initialization, and again with false once
    // initializeManagementEngine() has finished. Both methods do nothing without an engine, so
    // they can be called regardless of the settings.
    m_managementEngine->runOnInit(/*before=*/true);
}

void Model::initializeManagementEngine()
{
    if (!m_managementEngine)
        return;
    m_managementEngine->initialize();
    m_managementEngine->runOnInit(/*before=*/false);
}

void Model::reloadUMO()
{
    // Inside a call from the engine, replacing it would destroy the object whose code is still
    // running. The call is aborted instead, and the present engine stays.
    if (UMO::ForestManagementEngine::Call::isActive() && m_managementEngine) {
        m_managementEngine->abortExecution("reloadUMO: not allowed inside a management call.");
        return;
    }
    // The same three steps as at startup, in the same order. The switch in the project settings is
    // not asked, so this also creates an engine where there was none.
    createManagementEngine();
    setupManagementEngine();
    initializeManagementEngine();
}

// The two kinds of management do not exclude each other: if both exist, the script runs before the
// engine, which then meets the forest as the script left it. Their times go into one sum, to which
// endManagementYear() adds as well.
void Model::manage()
{
    if (m_management) {
        const DebugTimer timer("management");
        m_activity = "Management";
        m_management->run();
        GlobalSettings::instance().runStatistics().management += timer.elapsed();
    }
    if (m_managementEngine) {
        const DebugTimer timer("UMO:run");
        m_activity = "UMO";
        m_managementEngine->run();
        GlobalSettings::instance().runStatistics().management += timer.elapsed();
    }
}

void Model::endManagementYear()
{
    if (!m_managementEngine)
        return;
    const DebugTimer timer("UMO:yearEnd");
    m_activity = "UMO yearEnd";
    m_managementEngine->yearEnd();
    GlobalSettings::instance().runStatistics().management += timer.elapsed();
}

void Model::runBioticAgents()
{
    // The activity is noted even when there is no DRYX host to run.
    m_activity = "DRYX";
    if (!m_dryx)
        return;
    const DebugTimer timer("DRYX");
    m_dryx->run();
}

/// A slip in the name of an element would leave its setting at the default without a word. The children of "output"
/// that the list of keys lacks may be tables that scripts and agents define: they are judged in setupOutputs().
void Model::warnOfUnknownKeys() const
{
    for (const UnknownKey& element :
         unknownKeys(GlobalSettings::instance().settings(), [](const QString&) { return true; }))
        qWarning().noquote() << element.message();
}

QString Model::outputDatabasePath(const QString& timestamp)
{
    GlobalSettings& hub = GlobalSettings::instance();
    // The mark in the configured name is replaced by the time stamp, which gives each run a file
    // of its own. A name without the mark leads to the same file every time.
    return hub.path(hub.settings().value("system.database.out").replace("$date$", timestamp), "output");
}

void Model::setupOutputs()
{
    GlobalSettings& hub = GlobalSettings::instance();
    const OutputManager& outputs = hub.outputManager();
    // By now the tables are registered, so a name that is not found is a real mismatch. Other
    // unknown elements are skipped below, because warnOfUnknownKeys() reports them.
    const auto isTable = [&](const QString& table) { return outputs.find(table) != nullptr; };
    for (const UnknownKey& element : unknownKeys(hub.settings(), isTable))
        if (element.isOutputTable)
            qWarning().noquote() << element.message();
    hub.outputManager().checkEnabledOutputs(); // before the output database is touched
    // Taken once, so that the file name and the entry in "runinfo" agree to the second.
    const QString timestamp = QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss");
    const QString path = outputDatabasePath(timestamp);
    // The database is locked before the connection is opened, and the connection must exist before
    // writeRunInfo() uses it. The path is passed on to beginSetup() just for a new file; otherwise
    // it gets an empty string.
    const bool isNewFile = hub.outputManager().lockDatabase(path);
    hub.setupDatabaseConnection("out", path, false);
    hub.outputManager().beginSetup(isNewFile ? path : QString());
    writeRunInfo(hub.outputDatabase(), timestamp);
    hub.outputManager().setup();
    hub.clearDebugLists();
}

/// The initial state is written as year 0.
void Model::writeStartupOutputs()
{
    m_activity = "outputs during startup";
    GlobalSettings& hub = GlobalSettings::instance();
    hub.setCurrentYear(0);
    for (const char* table : startupOutputs)
        hub.outputManager().execute(table);
    // The simulation starts with year 1, so the counter must not stay at the year of the initial
    // state.
    hub.setCurrentYear(1);
}

void Model::writeYearlyOutputs()
{
    m_activity = "Write outputs";
    for (const char* table : yearlyOutputs)
        GlobalSettings::instance().outputManager().execute(table);
}

void Model::keepOutputs()
{
    GlobalSettings::instance().outputManager().keepSetup();
}

void Model::discardOutputs()
{
    GlobalSettings::instance().outputManager().discardSetup();
}

// At the end of a run saving goes on until it is committed, while at the end of a year it may stay
// pending. A pending save returns true without an error, a failed one false with the error, so the
// caller can tell waiting from failure.
Model::CommitOutcome Model::commitOutputs(CommitPoint point)
{
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    using Mode = OutputManager::SaveMode;
    switch (outputs.save(point == CommitPoint::runEnd ? Mode::untilCommitted : Mode::yearEnd)) {
    case OutputManager::SaveOutcome::committed:
        return {};
    case OutputManager::SaveOutcome::pending:
        return {true, std::nullopt};
    case OutputManager::SaveOutcome::failed:
        // Leaves the switch for the return below it, which carries the error.
        break;
    }
    return {false, outputs.saveError()};
}

bool Model::discardUnsavedOutputs()
{
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    // Discarding comes first, so the answer tells whether years are still waiting afterwards, not
    // whether there were any before.
    outputs.discardUnsaved();
    return outputs.holdsWaitingYears();
}
