// From the management script and the agent data file to stands that are ready for their first year.

#include "umo/forest_management_engine.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "core/viewer_interface.h"
#include "model/landscape/map_grid.h"
#include "output/output_manager.h"
#include "scripting/script_global.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_data_file.h"
#include "umo/agents/fm_unit.h"
#include "umo/logging.h"
#include "umo/outputs/stand_outputs.h"
#include "umo/outputs/unit_out.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"
#include "umo/stands/umo_layers.h"

#include <QJSEngine>

#include <algorithm>

namespace UMO {
namespace {

/// An error in the file stops the set-up: what it has kept from running would be missing from the whole run.
void runScriptFile(const QString& fileName)
{
    const QString code = ScriptGlobal::readScriptFile(fileName);
    qCDebug(umoSetupLog) << "Loading script file" << fileName;
    const ScriptResult result = ScriptGlobal::evaluateScriptFile(code, fileName);
    if (result.failed)
        throw IException(ScriptGlobal::formatScriptError(result, code, fileName));
}

} // namespace

void ForestManagementEngine::setupOutputs()
{
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    // The outputs belong to the output manager and can already be there from an earlier engine.
    // The four are added together, so finding one of them is enough to skip them all.
    if (outputs.find("umoUnit"))
        return;
    outputs.addOutput(std::make_unique<UnitOut>());
    outputs.addOutput(std::make_unique<UMOStandOut>());
    outputs.addOutput(std::make_unique<UMOStandDetailsOut>());
    outputs.addOutput(std::make_unique<UMOStandRemovalOut>());
}

void ForestManagementEngine::setup()
{
    const Call call;
    QLoggingCategory::setFilterRules("umo.debug=true\numo.setup.debug=true");
    const DebugTimer timer("UMO:setupScripting");
    // Empties whatever an earlier set-up left behind, including a recorded error, so that setup()
    // can be called again.
    clear();
    setupScripting();
    // A script can finish normally and still have recorded an error through abortExecution(),
    // which runScriptFile() does not notice.
    if (m_hasError)
        throw IException(QString("UMO-Error (setup): %1").arg(m_lastError));

    const MapGrid* map = standMap();
    if (!map || !map->isValid())
        throw IException("The UMO management model requires a valid stand grid (model.world.standGrid).");
    // Starts the count for splitStand() above the ids in the map, so that a split never reuses one
    // of them.
    for (const int id : map->standIds())
        m_maxStandId = std::max(m_maxStandId, id);

    AgentDataFile(*this, GlobalSettings::instance().requiredFile("model.management.umo.agentDataFile",
                                                                 "the management's stand file"))
        .createStands();
    // The stand grid takes its layout from the map, and fillStandGrid() relies on both having the
    // same number of cells. The stands have to exist by now, because it looks them up by id.
    m_standGrid.setup(map->grid());
    fillStandGrid();
    ViewerInterface::current().addLayers(m_layers.get(), "UMO");
    qCDebug(umoSetupLog) << "UMO setup completed.";
}

void ForestManagementEngine::setupScripting()
{
    ScriptGlobal::registerGlobalObjects();
    // The script object is in place before the file runs, since code at the top level of the file
    // may already use it.
    m_script = new WenkScript(*this);
    m_scriptValue = m_script->setupScriptEnvironment();
    runScriptFile(GlobalSettings::instance().requiredFile("model.management.umo.file", "the management script"));
}

void ForestManagementEngine::releaseScript()
{
    // The script engine owns the object and may have deleted it already; the QPointer is null in
    // that case.
    if (m_script)
        m_script->detach();
    m_script = nullptr;
    m_scriptValue = {};
}

void ForestManagementEngine::fillStandGrid()
{
    const Grid<int>& ids = standMap()->grid();
    // Negative ids mark cells without a stand. An id that no stand was created for also ends as
    // null, through the look-up.
    std::transform(ids.begin(), ids.end(), m_standGrid.begin(),
                   [this](int id) { return id < 0 ? nullptr : stand(id); });
}

void ForestManagementEngine::runOnInit(bool before)
{
    const Call call;
    const QString name = before ? "onInit" : "onAfterInit";
    if (scriptEngine().globalObject().hasProperty(name)) {
        const ScriptResult result = ScriptRunner::evaluate(QString("%1()").arg(name));
        if (result.failed)
            reportScriptError(name, result);
    }
    // An error recorded during "onInit" is not raised here but at the checks in initialize().
    if (!before)
        raiseRecordedError();
}

void ForestManagementEngine::initialize()
{
    const Call call;
    const DebugTimer timer("UMO:setup");
    initializeStands();
    setupAgents();
    // In year 0 the test 0 % 10 == 0 holds, so units get their first decadal plan here, without
    // the yearly correction. Stands and agents are set up first because the plan reads the stands
    // and runs the agent.
    for (const auto& unit : m_units)
        updateUnitPlan(*unit);
    raiseRecordedError();
    qCDebug(umoSetupLog) << "UMO setup complete." << m_stands.size() << "stands on" << m_units.size()
                         << "units, managed by" << m_agents.size() << "agents.";
}

/// The stands that have a programme from the start. The others get theirs from their agent.
void ForestManagementEngine::initializeStands()
{
    for (FMStand* stand : stands()) {
        if (!stand->stp())
            continue;
        // A rotation length of 0 means that none was set, so the unit's applies. Thinning
        // intensity and species composition are always taken from the unit.
        if (stand->U() == 0.0)
            stand->setU(stand->unit().U());
        stand->setThinningIntensity(stand->unit().thinningIntensity());
        stand->setSpeciesComposition(stand->unit().speciesComposition());
        stand->initialize();
        // Checking after each stand lets the message name it. Both arguments are filled in by one
        // call, so a "%2" inside the error text is left alone.
        if (m_hasError)
            throw IException(QString("UMO-Error: init of stand %2: %1").arg(m_lastError, QString::number(stand->id())));
    }
}

void ForestManagementEngine::setupAgents()
{
    const std::size_t count = m_agents.size(); // scripts may add more, but those have no units
    // Counts by index because a script that adds an agent can make the vector reallocate, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < count; ++i) {
        m_agents[i]->setup();
        if (m_hasError)
            throw IException(QString("UMO-Error: setup of agent '%2': %1").arg(m_lastError, m_agents[i]->name()));
    }
}

} // namespace UMO
