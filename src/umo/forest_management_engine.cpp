// What the engine owns, and what the rest of the model reports to it and asks of it.

#include "umo/forest_management_engine.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "core/script/script_runner.h"
#include "core/viewer_interface.h"
#include "model/model.h"
#include "model/tree/tree.h"
#include "model/unit/resource_unit.h"
#include "umo/activities/act_salvage.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"
#include "umo/stands/umo_layers.h"

#include <algorithm>

namespace UMO {
namespace {

// Searches in the order of addition, so with duplicate names the first one added wins. The list
// keeps ownership, and the pointer survives growth of the list because the object itself does not
// move.
template <class Named>
Named* firstNamed(const std::vector<std::unique_ptr<Named>>& list, const QString& name)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item->name() == name; });
    return found == list.end() ? nullptr : found->get();
}

} // namespace

// The layers are given the stand grid, which therefore has to be declared before them in the
// class. The newest engine becomes the current one at once, even if an older one still exists.
ForestManagementEngine::ForestManagementEngine() : m_layers(std::make_unique<UMOLayers>(m_standGrid))
{
    s_current = this;
    setupOutputs();
}

ForestManagementEngine::~ForestManagementEngine()
{
    // The stand map outlives the engine: a new one, made before the end of a year with splits, must find them there.
    if (Model* model = GlobalSettings::instance().model(); m_standLayoutChanged && model && model->standGrid())
        indexStandMap(*model->standGrid());
    clear();
    // A newer engine may have taken over the pointer already, and it must stay registered when the
    // older one goes.
    if (s_current == this)
        s_current = nullptr;
}

void ForestManagementEngine::clear()
{
    // The viewer lets go of the layers and the script is detached before the grid and the stands
    // behind them disappear.
    ViewerInterface::current().removeLayers(m_layers.get());
    m_layers->clearClasses();
    releaseScript();
    // The grid and the id index hold bare pointers to stands, so they are emptied before the
    // owners. After that, users go before what they refer to: stands before units, units before
    // agents, agents before their types.
    m_standGrid.clear();
    m_standsById.clear();
    m_stands.clear();
    m_units.clear();
    m_agents.clear();
    m_agentTypes.clear();
    m_programmes.clear();
    m_currentYear = 0;
    m_hasError = false;
    m_lastError.clear();
}

ForestManagementEngine& ForestManagementEngine::instance()
{
    // The constructor of the new engine sets s_current, which is why it can be returned below.
    // Without a model this throws.
    if (!s_current)
        requireModel().createManagementEngine();
    return *s_current;
}

Model& ForestManagementEngine::requireModel()
{
    if (Model* model = GlobalSettings::instance().model())
        return *model;
    throw IException("No model created.... invalid operation.");
}

QJSEngine& ForestManagementEngine::scriptEngine()
{
    return ScriptRunner::engine();
}

MapGrid* ForestManagementEngine::standMap()
{
    return requireModel().standGrid();
}

WenkScript* ForestManagementEngine::script() const
{
    return m_script;
}

void ForestManagementEngine::abortExecution(const QString& message)
{
    // Nothing is thrown here; the callers test the flag between their steps. A later message
    // replaces an earlier one.
    m_lastError = message;
    m_hasError = true;
}

void ForestManagementEngine::raiseRecordedError() const
{
    // The flag stays set after the throw, until the next run() or clear().
    if (m_hasError)
        throw IException(QString("UMO-Error: %1").arg(m_lastError));
}

FMStand* ForestManagementEngine::stand(int id) const
{
    const auto found = m_standsById.find(id);
    return found == m_standsById.end() ? nullptr : found->second;
}

FMStand* ForestManagementEngine::standAt(const QPointF& point) const
{
    FMStand* const* cell = m_standGrid.cellAt(point);
    // Null has two causes: the grid has no cell for the point, or the cell belongs to no stand.
    return cell ? *cell : nullptr;
}

FMSTP* ForestManagementEngine::stp(const QString& name) const
{
    return firstNamed(m_programmes, name);
}

Agent* ForestManagementEngine::agent(const QString& name) const
{
    return firstNamed(m_agents, name);
}

AgentType* ForestManagementEngine::agentType(const QString& name) const
{
    return firstNamed(m_agentTypes, name);
}

std::vector<FMStand*> ForestManagementEngine::stands() const
{
    // A copy of the pointers, so a loop over it may run scripts that split stands. Stands added
    // meanwhile are not visited by that loop.
    std::vector<FMStand*> list(m_stands.size());
    std::transform(m_stands.begin(), m_stands.end(), list.begin(), [](const auto& stand) { return stand.get(); });
    return list;
}

std::vector<FMStand*> ForestManagementEngine::standsByUnit() const
{
    std::vector<FMStand*> list;
    for (const auto& unit : m_units)
        for (FMStand* stand : unit->stands())
            list.push_back(stand);
    return list;
}

QVariantList ForestManagementEngine::standIds() const
{
    QVariantList ids;
    for (const auto& stand : m_stands)
        ids << stand->id();
    return ids;
}

void ForestManagementEngine::addSTP(std::unique_ptr<FMSTP> programme)
{
    m_programmes.push_back(std::move(programme));
}

void ForestManagementEngine::addAgentType(std::unique_ptr<AgentType> type)
{
    m_agentTypes.push_back(std::move(type));
}

Agent& ForestManagementEngine::addAgent(std::unique_ptr<Agent> agent)
{
    return *m_agents.emplace_back(std::move(agent));
}

FMUnit& ForestManagementEngine::addUnit(const QString& id, Agent& agent)
{
    FMUnit& unit = *m_units.emplace_back(std::make_unique<FMUnit>(id, agent));
    agent.addUnit(unit);
    return unit;
}

FMStand& ForestManagementEngine::addStand(FMUnit& unit, int id)
{
    // The stand is entered in three places: the owning list, the id index and its unit. Ids have
    // to be unique, as the index keeps just the latest stand for an id.
    FMStand& stand = *m_stands.emplace_back(std::make_unique<FMStand>(unit, id));
    m_standsById[id] = &stand;
    unit.addStand(stand);
    return stand;
}

FMStand& ForestManagementEngine::splitStand(FMStand& stand)
{
    // The flag makes yearEnd() rebuild the stand grid and the areas; the destructor also reads it
    // to index the map. With 120 as the highest id so far, the new stand gets 121 and the next one
    // 122.
    m_standLayoutChanged = true;
    return addStand(stand.unit(), ++m_maxStandId);
}

void ForestManagementEngine::notifyTreeRemoval(Tree* tree, int reason)
{
    const Call call;
    const QPointF point = tree->position();
    if (FMStand* stand = standAt(point))
        stand->notifyTreeRemoval(*tree, reason);
    else if (WenkScript::verbose())
        qDebug() << "ForestManagementEngine::notifyTreeRemoval(): tree not on a stand (unmanaged?) at (metric coords): "
                 << point << "ID:" << tree->id;
}

bool ForestManagementEngine::notifyBarkBeetleAttack(const ResourceUnit* ru, double generations, int infestedPixels)
{
    if (!m_enabled || m_standGrid.isEmpty())
        return false;
    const Call call;
    bool reacted = false;
    // A stand usually covers many cells of the resource unit; this list makes sure it is told just
    // once.
    std::vector<const FMStand*> told;
    GridRunner runner(m_standGrid, ru->boundingBox());
    while (FMStand* const* cell = runner.next()) {
        if (!*cell || std::find(told.begin(), told.end(), *cell) != told.end())
            continue;
        told.push_back(*cell);
        // The operator does not short-circuit, so the remaining stands are still told after one
        // has reacted.
        reacted |= (*cell)->notifyBarkBeetleAttack(generations, infestedPixels);
    }
    return reacted;
}

bool ForestManagementEngine::checkSanitation(const QPointF& point) const
{
    FMStand* stand = standAt(point);
    // A point without a stand, a stand without a programme and a programme without a salvage
    // activity all lead to false.
    ActSalvage* salvage = stand && stand->stp() ? stand->stp()->salvageActivity() : nullptr;
    return salvage && salvage->checkSanitation(stand);
}

QStringList ForestManagementEngine::standInfoAt(const QPointF& point, const QString& /*layerName*/) const
{
    const Call call;
    const FMStand* stand = standAt(point);
    return stand ? stand->info() : QStringList();
}

} // namespace UMO
