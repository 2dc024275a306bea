#pragma once

#include "core/grid/grid.h"

#include <QJSValue>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

class MapGrid;
class Model;
class QJSEngine;
class ResourceUnit;
struct Tree;

namespace UMO {

class Agent;
class AgentType;
class FMStand;
class FMSTP;
class FMUnit;
class UMOLayers;
class WenkScript;

/// The hub of agent-based management, owned by the model. It builds programmes, agents, planning units and stands from
/// the management script and the agent data file, owns them all, and runs them year by year on the model's thread.
class ForestManagementEngine
{
public:
    /// Marks, for its lifetime, a stretch in which the engine is at work and scripts may run. They cannot reload it.
    class Call
    {
    public:
        Call() { ++s_depth; }
        ~Call() { --s_depth; }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        static bool isActive() { return s_depth > 0; }

    private:
        static inline thread_local int s_depth = 0;
    };

    ForestManagementEngine();
    ~ForestManagementEngine();

    /// The engine; if there is none, the model is given a new one that is not set up yet.
    static ForestManagementEngine& instance();
    /// Null when there is no engine.
    static ForestManagementEngine* current() { return s_current; }
    static QJSEngine& scriptEngine();
    /// The model's stand map; null when it has none, which cannot be while there are stands.
    static MapGrid* standMap();

    // The life of the engine, in the order in which the model calls. Failures raise IException.
    void setup();
    /// Calls the script function "onInit" (`before`) or "onAfterInit".
    void runOnInit(bool before);
    void initialize();
    /// One year of management: the model's year or, with a `debugYear` of 0 or more, the engine's own next year.
    void run(int debugYear = -1);
    void yearEnd();
    void clear();

    // What the rest of the model reports and asks.
    /// Books a tree on its stand, which may flag it as salvaged. `reason` is a TreeRemovalType.
    void notifyTreeRemoval(Tree* tree, int reason);
    /// Tells the stands of a resource unit; true when one of them has reacted.
    bool notifyBarkBeetleAttack(const ResourceUnit* ru, double generations, int infestedPixels);
    /// Whether the salvage activity of the stand at a point asks for sanitation.
    bool checkSanitation(const QPointF& point) const;
    /// The viewer's details of the stand at a point, the same for every layer; empty where there is none.
    QStringList standInfoAt(const QPointF& point, const QString& layerName = {}) const;

    /// Records an error of a script, which ends the set-up or the year at the next check.
    void abortExecution(const QString& message);

    int currentYear() const { return m_currentYear; } ///< 0 until the first run
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    /// The object behind "fmengine"; null before the set-up.
    WenkScript* script() const;
    const Grid<FMStand*>& standGrid() const { return m_standGrid; }
    const UMOLayers& layers() const { return *m_layers; }

    // Look-ups give null when they find nothing.
    FMStand* stand(int id) const;
    FMStand* standAt(const QPointF& point) const;
    FMSTP* stp(const QString& name) const;
    Agent* agent(const QString& name) const;
    AgentType* agentType(const QString& name) const;

    const std::vector<std::unique_ptr<FMUnit>>& units() const { return m_units; }
    /// In the order of the agent data file, followed by those that were split off.
    std::vector<FMStand*> stands() const;
    /// Unit by unit, each with its newest stand first.
    std::vector<FMStand*> standsByUnit() const;
    QVariantList standIds() const;

    void addSTP(std::unique_ptr<FMSTP> programme);
    void addAgentType(std::unique_ptr<AgentType> type);
    Agent& addAgent(std::unique_ptr<Agent> agent);
    /// A stand with a new id in the unit of `stand`. The caller writes that id into the stand map; areas and indices
    /// follow at the end of the year.
    FMStand& splitStand(FMStand& stand);

private:
    friend class AgentDataFile;

    static Model& requireModel();
    FMUnit& addUnit(const QString& id, Agent& agent);
    FMStand& addStand(FMUnit& unit, int id);
    void raiseRecordedError() const;

    // Set-up (forest_management_engine_setup.cpp).
    static void setupOutputs();
    void setupScripting();
    void releaseScript();
    void fillStandGrid();
    void initializeStands();
    void setupAgents();

    // The year (forest_management_engine_year.cpp).
    void runJavascriptHooks(bool finalize);
    void runLandscapeHook(const QString& name) const;
    void runStandHook() const;
    void manageUnits();
    void updateUnitPlan(FMUnit& unit);
    void executeUnit(FMUnit& unit);
    void bookHarvests();
    void writeOutputs() const;
    void updateStandLayout();
    /// Brings the indices of the stand map up to the new stands that splits have written into it.
    static void indexStandMap(MapGrid& map);

    int m_currentYear = 0;
    std::vector<std::unique_ptr<FMSTP>> m_programmes;
    QPointer<WenkScript> m_script; ///< owned by the script engine
    QJSValue m_scriptValue;        ///< keeps it from the garbage collector
    std::vector<std::unique_ptr<FMUnit>> m_units;
    std::vector<std::unique_ptr<FMStand>> m_stands;
    std::unordered_map<int, FMStand*> m_standsById;
    int m_maxStandId = -1;
    std::vector<std::unique_ptr<AgentType>> m_agentTypes;
    std::vector<std::unique_ptr<Agent>> m_agents;
    Grid<FMStand*> m_standGrid;
    std::unique_ptr<UMOLayers> m_layers;

    std::atomic<bool> m_hasError = false;
    bool m_enabled = true;
    bool m_standLayoutChanged = false;
    QString m_lastError;

    static inline ForestManagementEngine* s_current = nullptr;
};

} // namespace UMO
