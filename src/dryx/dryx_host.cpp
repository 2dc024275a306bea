/*
 * Owns the agents of a model, loads the script that defines them and runs them for a given year.
 * Errors passed to error() go into the list that the innermost collectErrors() has set up, so that
 * the work can go on and the caller raises them together; with no such list they become an
 * exception in the script engine. Handlers may replace agents while agents are running, so a
 * replaced agent is first retired and parked, and it is deleted when the last AgentsInUse guard
 * ends.
 */
#include "dryx/dryx_host.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_guard.h"
#include "core/viewer_interface.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"
#include "dryx/output/dryx_output.h"
#include "model/model.h"
#include "model/tree/tree_handle.h"
#include "output/output_manager.h"
#include "scripting/script_global.h"

#include <QFile>
#include <QJSEngine>
#include <QScopedValueRollback>

#include <algorithm>

namespace DRYX {

namespace {

QString readScript(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw IException(QString("DRYX: cannot open script file '%1'.").arg(fileName));
    return QString::fromUtf8(file.readAll());
}

[[noreturn]] void failOnScriptError(const ScriptResult& result, const QString& scriptFile, const QString& source)
{
    const int line = result.errorLine();
    // A script can throw a value that is no Error object, and then the name of the evaluated file
    // is reported instead.
    const QString fileName = result.value.isError() ? result.errorFileName() : scriptFile;
    qCCritical(dryxSetupLog).noquote() << "Javascript Error in file" << fileName << ":" << line << ":" << result.text()
                                       << ":\n"
                                       << ScriptGlobal::contextRows(source, line);
    throw IException("DRYX Error in Javascript (Please check the logfile): " + result.text());
}

/// Raises the errors collected in the set-up, after logging them.
void failOnSetup(const QStringList& errors)
{
    if (errors.isEmpty())
        return;
    const QString text = errors.join('\n');
    qCCritical(dryxLog).noquote() << "Error in setup of DRYX engine:" << text;
    throw IException("DRYX-Error (check also the log): \n" + text);
}

/// Raises the errors collected in a year, which ends it. Its front end reports the failed year.
void failOnYear(const QStringList& errors)
{
    if (!errors.isEmpty())
        throw IException("DRYX-Error: \n" + errors.join('\n'));
}

} // namespace

/// While one of these exists an agent's code may be running, and a handler that replaces the agent must not delete it.
class DryxHost::AgentsInUse
{
public:
    explicit AgentsInUse(DryxHost& host) : m_host(host) { ++m_host.m_agentUsers; }
    ~AgentsInUse()
    {
        // Guards nest: runAgents() holds one while collectErrors() adds another, so the count goes
        // 1, 2, 1, 0 and the parked agents survive until it is back at 0.
        if (--m_host.m_agentUsers > 0 || m_host.m_replacedAgents.empty())
            return;
        // The lists may still refer to cells of the agents that are deleted next, so they are
        // emptied first.
        m_host.m_scriptLists.forget();
        m_host.m_replacedAgents.clear();
    }

private:
    DryxHost& m_host;
};

DryxHost::DryxHost() : m_script(*this) {}

DryxHost::~DryxHost()
{
    // Members are destroyed after this body, so the agents still exist while the viewer drops
    // their layers. Replaced agents have already lost theirs in retire().
    for (const auto& agent : m_agents)
        ViewerInterface::current().removePaintLayers(agent.get());
}

DryxHost& DryxHost::instance()
{
    const Model* model = GlobalSettings::instance().model();
    if (!model || !model->dryx())
        throw IException("DRYX: there is no model with the engine switched on.");
    return *model->dryx();
}

void DryxHost::setup()
{
    QLoggingCategory::setFilterRules("dryx.debug=true\ndryx.setup.debug=true");
    GlobalSettings& hub = GlobalSettings::instance();
    // A repeated set-up finds the output in place and does not add a second one.
    if (!hub.outputManager().find("dryx"))
        hub.outputManager().addOutput(std::make_unique<DryxOutput>());
    setupScripting();

    if (const QString name = hub.settings().value("modules.dryx.file"); !name.isEmpty())
        loadScript(hub.path(name));
}

void DryxHost::loadScript(const QString& fileName)
{
    const QString source = readScript(fileName);
    qCDebug(dryxSetupLog) << "Loading script file" << fileName;
    // A script failure throws inside the collected work, and collectErrors() attaches the errors
    // recorded before it. failOnSetup() therefore deals with scripts that ran to their end but
    // recorded errors on the way.
    failOnSetup(collectErrors([&] {
        if (const ScriptResult result = ScriptRunner::evaluate(source, fileName); result.failed)
            failOnScriptError(result, fileName, source);
    }));
}

void DryxHost::run()
{
    runAgents(GlobalSettings::instance().currentYear());
}

void DryxHost::runAgents(int year)
{
    const DebugTimer timer("Dryx:run");
    m_year = year;
    qCDebug(dryxLog) << "Run year" << GlobalSettings::instance().currentYear();

    // Handlers may replace agents or add some; these begin with the next run.
    const AgentsInUse inUse(*this);
    // A handler that calls addAgent() changes m_agents and would break a loop over it. The raw
    // pointers in this copy stay valid because the guard above delays the deletion of replaced
    // agents.
    std::vector<DryxAgent*> due;
    for (const auto& agent : m_agents)
        due.push_back(agent.get());
    // The test comes right before each agent's turn, since the handler of an earlier agent may
    // have retired it.
    for (DryxAgent* agent : due)
        if (!agent->isRetired())
            runAgent(*agent);

    // An agent that fails raises an exception out of the loop, so the output is not written for
    // that year.
    GlobalSettings::instance().outputManager().execute("dryx");
}

void DryxHost::runAgent(DryxAgent& agent)
{
    const QString inAgent = QString("Error in execution of the Dryx agent '%1': ").arg(agent.name());
    QStringList errors = collectErrors([&] {
        try {
            // An exception skips the loop below, so its message gets the agent's name here; errors
            // that were merely recorded get it there.
            agent.runYear();
        } catch (const IException& error) {
            throw IException(inAgent + error.message());
        }
    });
    for (QString& error : errors) // from the agent's cells
        error.prepend(inAgent);
    failOnYear(errors);
}

void DryxHost::addAgent(std::unique_ptr<DryxAgent> agent)
{
    // The old agent leaves m_agents before the new one enters, so agentByName() cannot find the
    // retired one.
    if (const DryxAgent* old = agentByName(agent->name())) {
        qCInfo(dryxLog) << "adding an agent with a name already in use. Deleting the *old* agent.";
        retire(*old);
    }
    addPaintLayers(*m_agents.emplace_back(std::move(agent)));
}

// The agent must be in m_agents, because the search result is used without a test for the end.
void DryxHost::retire(const DryxAgent& agent)
{
    const auto entry =
        std::find_if(m_agents.begin(), m_agents.end(), [&](const auto& listed) { return listed.get() == &agent; });
    (*entry)->retire();
    removeTreeRemovalListener(agent);
    ViewerInterface::current().removePaintLayers(entry->get());
    // Ownership moves to the parked list before the empty slot is erased, since the agent may be
    // running the very handler that replaces it. If no guard exists at this moment, the agent
    // waits for the end of the next one.
    m_replacedAgents.push_back(std::move(*entry));
    m_agents.erase(entry);
}

void DryxHost::keepFailedAgent(std::unique_ptr<DryxAgent> agent)
{
    agent->retire();
    removeTreeRemovalListener(*agent);
    m_failedAgents.push_back(std::move(agent));
}

DryxAgent* DryxHost::agentByName(const QString& name) const
{
    for (const auto& agent : m_agents)
        if (agent->name() == name)
            return agent.get();
    return nullptr;
}

QStringList DryxHost::agentNames() const
{
    QStringList names;
    for (const auto& agent : m_agents)
        names << agent->name();
    return names;
}

void DryxHost::addTreeRemovalListener(TreeRemovalType reason, DryxAgent& agent)
{
    std::vector<DryxAgent*>& listeners = m_listeners[reason];
    // A second request for the same reason changes nothing, not even the position: after A and B
    // the list is B, A, and it stays so if A asks again. Retired agents are refused, as a handler
    // of theirs may still be running.
    if (!agent.isRetired() && std::find(listeners.begin(), listeners.end(), &agent) == listeners.end())
        listeners.insert(listeners.begin(), &agent);
}

void DryxHost::removeTreeRemovalListener(const DryxAgent& agent)
{
    for (std::vector<DryxAgent*>& listeners : m_listeners)
        listeners.erase(std::remove(listeners.begin(), listeners.end(), &agent), listeners.end());
}

void DryxHost::notifyTreeRemoval(const Tree& tree, TreeRemovalType reason)
{
    if (!hasTreeRemovalListeners(reason))
        return;
    // Each handler may move the tree and change the listeners.
    const AgentsInUse inUse(*this);
    const TreeHandle handle(tree);
    // The loop walks a copy, as a handler that adds or removes listeners would invalidate its
    // iterators. The handle is asked again before each call because the previous handler may have
    // moved the tree.
    for (DryxAgent* agent : std::vector(m_listeners[reason]))
        if (const Tree* removed = handle.get(); removed && !agent->isRetired())
            agent->notifyTreeRemoved(*removed, reason);
}

void DryxHost::error(const QString& message)
{
    if (m_errors)
        *m_errors << message;
    else
        ScriptRunner::engine().throwError(message);
}

QStringList DryxHost::collectErrors(const std::function<void()>& work)
{
    const AgentsInUse inUse(*this);
    QStringList errors;
    // The previous target comes back on leaving, also after an exception, so collections can nest
    // and an inner one does not swallow the errors of the outer one.
    const QScopedValueRollback collecting(m_errors, &errors);
    try {
        // The exception is caught by reference, so the errors added here travel on with the
        // rethrown one.
        work();
    } catch (IException& failure) { // which may well follow from the earlier errors
        for (const QString& error : errors)
            failure.add(error);
        throw;
    }
    return errors;
}

void DryxHost::serveScript(const std::function<void()>& body)
{
    // The script engine forgets a pending exception at its next call, so the errors are passed on last.
    guarded([&] {
        // When collectErrors() has returned, error() addresses the outer collection again, or the
        // script if there is none.
        if (const QStringList errors = collectErrors(body); !errors.isEmpty())
            error(errors.join('\n'));
    });
}

QJSValue DryxHost::valueFromJs(const QJSValue& definition, const QString& key, const QString& defaultValue,
                               const QString& errorMessage)
{
    return ScriptGlobal::objectValue(definition, key, defaultValue, errorMessage);
}

CellLists& DryxHost::scriptLists()
{
    // exchange() stores the current call number and returns the previous one. With 4 stored and
    // call 5 running, the first request empties the lists and stores 5; further requests in call 5
    // find 5 and keep them.
    if (std::exchange(m_scriptListsCall, ScriptRunner::callNumber()) != ScriptRunner::callNumber())
        m_scriptLists.forget();
    return m_scriptLists;
}

} // namespace DRYX
