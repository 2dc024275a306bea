// The execution context, and the globals through which scripts see it.

#include "umo/script/wenk_script.h"

#include "core/script/script_arguments.h"
#include "scripting/script_global.h"
#include "scripting/script_tree.h"
#include "umo/agents/agent.h"
#include "umo/agents/fm_unit.h"
#include "umo/lists/fm_tree_list.h"
#include "umo/script/activity_obj.h"
#include "umo/script/scheduler_obj.h"
#include "umo/script/simulation_obj.h"
#include "umo/script/stand_obj.h"
#include "umo/script/stp_obj.h"
#include "umo/script/unit_obj.h"

#include <QThread>

namespace UMO {
namespace {

/// Null unless an engine has been set up, which it has wherever there are stands or activities.
WenkScript* currentScript()
{
    const ForestManagementEngine* engine = ForestManagementEngine::current();
    return engine ? engine->script() : nullptr;
}

} // namespace

// The tree object is only lent to the script engine because it is a child of this object, which
// deletes it. m_treeValue wraps m_tree and so has to be declared after it.
WenkScript::WenkScript(ForestManagementEngine& engine)
    : m_engine(&engine), m_tree(new ScriptTree(this)), m_treeValue(ScriptRunner::lend(m_tree))
{}

template <class Object>
Object* WenkScript::publish(const QString& name, Object* object)
{
    // The list holds a reference of its own, so the raw pointers in m_activityObj and m_trees do
    // not dangle when a script overwrites a global.
    m_contextValues << ScriptRunner::give(object);
    ScriptRunner::setGlobal(name, m_contextValues.last());
    return object;
}

QJSValue WenkScript::setupScriptEnvironment()
{
    publish("stand", new StandObj(*this));
    publish("unit", new UnitObj(*this));
    publish("simulation", new SimulationObj);
    // This pointer and m_trees must be set before the first enter(), which uses both without a
    // check.
    m_activityObj = publish("activity", new ActivityObj(*this));
    m_trees = publish("trees", new FMTreeList);
    publish("stp", new STPObj(*this));
    publish("scheduler", new SchedulerObj(*this));

    // From here on the script engine owns this object, and the global alone would not keep it,
    // since a script can overwrite that.
    const QJSValue self = ScriptRunner::give(this);
    ScriptRunner::setGlobal("fmengine", self);
    return self;
}

void WenkScript::detach()
{
    // Has to come first: enter() still needs the tree list and the activity object, whose pointers
    // are cleared below.
    enter(nullptr);
    m_engine = nullptr;
    m_activityObj = nullptr;
    m_trees = nullptr;
    m_contextValues.clear();
}

void WenkScript::enter(FMStand* stand)
{
    m_stand = stand;
    // Remembered at entry, so the global "stp" keeps naming this programme even if the stand is
    // given another before the next enter().
    m_programme = stand ? stand->stp() : nullptr;
    m_trees->bindStand(stand);
    m_activityObj->show(stand);
}

void WenkScript::setExecutionContext(FMStand* stand, bool withAgent)
{
    if (WenkScript* script = currentScript())
        script->enter(stand);
    // A null stand has by now cleared the context. The global "agent" is not cleared; it keeps its
    // value until a call with `withAgent` sets it.
    if (!stand)
        return;
    stand->logTrace("Prepared execution context (thread", QThread::currentThread(), ").");
    if (withAgent)
        ScriptRunner::setGlobal(QStringLiteral("agent"), stand->unit().agent().jsAgent());
}

void WenkScript::setActivityContext(Activity& activity)
{
    // The order matters: entering a context resets the activity object, so the activity must be
    // shown afterwards.
    setExecutionContext(nullptr);
    // No check for null, because whoever holds an activity has an engine that was set up.
    currentScript()->m_activityObj->show(nullptr, &activity);
}

void WenkScript::setActivityContext(FMStand& stand, int index)
{
    setExecutionContext(&stand);
    // Replaces the current activity, which setExecutionContext() has just shown, by the one at
    // `index`.
    currentScript()->m_activityObj->show(&stand, nullptr, index);
}

FMTreeList& WenkScript::treeList()
{
    return *currentScript()->m_trees;
}

// The same object is returned each time. A script that keeps the value for tree 1 sees tree 2
// through it once this is called for tree 2.
QJSValue WenkScript::treeValue(const Tree* tree)
{
    WenkScript& script = *currentScript();
    script.m_tree->setTree(tree);
    return script.m_treeValue;
}

QString WenkScript::contextTag()
{
    const WenkScript* script = currentScript();
    return script && script->m_stand ? script->m_stand->context() : QStringLiteral("S---");
}

void WenkScript::reportError(const QString& message)
{
    qCDebug(umoLog) << contextTag() << message;
    // Without an engine the message is only logged, as there is nothing to stop.
    if (ForestManagementEngine* engine = ForestManagementEngine::current())
        engine->abortExecution(QString("%1: %2").arg(contextTag(), message));
}

QString WenkScript::valueText(const QJSValue& value)
{
    return ScriptGlobal::jsonText(value);
}

int WenkScript::standId() const
{
    return m_stand ? m_stand->id() : -1;
}

void WenkScript::setStandId(const QJSValue& id)
{
    guarded([&] {
        const ScriptCall call("fmengine.standId");
        const int standId = call.wholeNumberAsRead(id, "the stand id");
        // An id that no stand has does not clear the context; the former stand stays in place.
        if (FMStand* stand = findStand(standId)) {
            setExecutionContext(stand);
        } else {
            qCDebug(umoLog) << contextTag() << "invalid stand id" << standId;
            if (m_engine)
                call.warn(QString("no stand has the id %1; the context stays as it was").arg(standId));
        }
    });
}

} // namespace UMO
