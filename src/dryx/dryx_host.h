#pragma once

#include "dryx/agent/cell_lists.h"
#include "dryx/script/dryx_script.h"
#include "model/tree/tree.h"

#include <QJSValue>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace DRYX {

class DryxAgent;

/// The biotic disturbance engine: it loads the script that defines insects and pathogens as agents, owns these agents
/// and runs them once a year. It belongs to the model and is used on the model's thread.
class DryxHost
{
public:
    DryxHost();
    ~DryxHost();

    /// The engine of the current model. Raises IException when there is none.
    static DryxHost& instance();

    /// Evaluates the script file of "modules.dryx.file".
    void setup();
    /// Runs all agents for the current year.
    void run();
    void runAgents(int year);
    /// The year of the latest run, by which cells count the time since they last spread.
    int year() const { return m_year; }

    // Agents.
    /// Takes an agent that is complete. It replaces one of the same name.
    void addAgent(std::unique_ptr<DryxAgent> agent);
    /// Takes an agent whose set-up has failed. It never runs, but scripts may still hold it.
    void keepFailedAgent(std::unique_ptr<DryxAgent> agent);
    const std::vector<std::unique_ptr<DryxAgent>>& agents() const { return m_agents; }
    DryxAgent* agentByName(const QString& name) const;
    QStringList agentNames() const;

    // Removed trees.
    void addTreeRemovalListener(TreeRemovalType reason, DryxAgent& agent);
    bool hasTreeRemovalListeners(TreeRemovalType reason) const { return !m_listeners[reason].empty(); }
    /// Calls the handlers of the agents that asked for `reason`, the latest one first.
    void notifyTreeRemoval(const Tree& tree, TreeRemovalType reason);

    // Errors after which the work goes on, so that the user hears of all of them at once.
    /// Records an error. It fails the set-up or the year, or else becomes an exception in the calling script.
    void error(const QString& message);
    /// Runs the body of a slot that may record errors or call back into scripts; it includes guarded().
    void serveScript(const std::function<void()>& body);

    /// The member `key` of a definition object. A missing one raises IException if there is an `errorMessage`.
    static QJSValue valueFromJs(const QJSValue& definition, const QString& key, const QString& defaultValue = {},
                                const QString& errorMessage = {});

    CellListsPool& listsPool() { return m_listsPool; }
    /// The lists of all cells that a script visits outside their own step. They hold until that script returns.
    CellLists& scriptLists();

    // The viewer's questions about a layer. An owner that is no agent gives nothing.
    static Grid<double>* paintGrid(QObject* owner, const QString& layerName);
    static QStringList cellVariablesAt(QObject* owner, const QPointF& point);
    static double variableValueAt(QObject* owner, const QPointF& point, int variableIndex);

private:
    class AgentsInUse;

    void setupScripting();
    void loadScript(const QString& fileName);
    void runAgent(DryxAgent& agent);
    /// The errors that `work` records.
    QStringList collectErrors(const std::function<void()>& work);

    void retire(const DryxAgent& agent);
    void removeTreeRemovalListener(const DryxAgent& agent);
    static void addPaintLayers(DryxAgent& agent);

    DryxScript m_script;
    int m_year = 0;
    QStringList* m_errors = nullptr; ///< where errors are being collected

    CellListsPool m_listsPool;
    CellLists m_scriptLists;
    std::uint64_t m_scriptListsCall = 0; ///< the script call that filled them

    std::vector<std::unique_ptr<DryxAgent>> m_agents;
    std::vector<std::unique_ptr<DryxAgent>> m_failedAgents;
    std::vector<std::unique_ptr<DryxAgent>> m_replacedAgents; ///< deleted as soon as no agent's code is running
    int m_agentUsers = 0;
    std::array<std::vector<DryxAgent*>, RemovedCutDown + 1> m_listeners; ///< by reason
};

} // namespace DRYX
