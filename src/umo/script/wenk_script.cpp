// The functions and properties of "fmengine".

#include "umo/script/wenk_script.h"

#include "core/exception.h"
#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "umo/activities/act_planting.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/activity_obj.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

/// Runs `body`, which builds something from a script's definition. Its failure becomes the engine's error, introduced
/// by `complaint`.
template <class Body>
bool WenkScript::tryToDefine(const QString& complaint, const Body& body)
{
    // Once detached, the result is false and `body` does not run, so bodies may use m_engine
    // without a check of their own.
    return m_engine && guardedManagement([&] {
               try {
                   // `body` has no result to inspect; it signals failure only by throwing.
                   // Whatever is not an IException passes on to guardedManagement().
                   body();
                   return true;
               } catch (const IException& error) {
                   // The engine's error shows the message; a warning of its own would say it twice.
                   m_engine->abortExecution(complaint + error.message());
                   m_activityObj->show(m_stand); // it may be showing an activity of the discarded definition
                   return false;
               }
           });
}

/// Like tryToDefine(), for the agents and their types, of which a script defines many in a row: a failure is said at
/// the call with its reason, which the engine's error, `complaint`, leaves out. So each definition that fails is said
/// once, with its own reason, where the engine's error would keep only the last.
template <class Body>
bool WenkScript::tryToDefineAgent(const ScriptCall& call, const QString& what, const QString& complaint,
                                  const Body& body)
{
    return m_engine && guardedManagement([&] {
               try {
                   body();
                   return true;
               } catch (const IException& error) {
                   // Here the script's warning carries the reason, and the engine gets only the
                   // general complaint. tryToDefine() puts both into the engine's error instead.
                   call.warn(QString("%1 is not defined: %2").arg(what, error.message()));
                   m_engine->abortExecution(complaint);
                   return false;
               }
           });
}

void WenkScript::setVerbose(bool on)
{
    // The flag is static, so it outlasts this object and holds for any later one.
    s_verbose = on;
    qCDebug(umoLog) << "setting verbose property of UMO to" << on;
}

bool WenkScript::isEnabled() const
{
    return m_engine && m_engine->isEnabled();
}

void WenkScript::setEnabled(bool on)
{
    if (m_engine)
        m_engine->setEnabled(on);
}

QVariantList WenkScript::standIds() const
{
    return m_engine ? m_engine->standIds() : QVariantList();
}

FMStand* WenkScript::findStand(int id) const
{
    return m_engine ? m_engine->stand(id) : nullptr;
}

FMSTP* WenkScript::findProgramme(const QString& name) const
{
    return m_engine ? m_engine->stp(name) : nullptr;
}

FMStand* WenkScript::namedStand(const ScriptCall& call, const QJSValue& id) const
{
    // The id is read before the lookup, so a value that cannot be read as a whole number is dealt
    // with by `call`, under the name of the function that the script used.
    const int standId = call.wholeNumberAsRead(id, "the stand id");
    FMStand* stand = findStand(standId);
    // A detached object finds no stand whatever the id, so the id is blamed only while there is an
    // engine.
    if (!stand && m_engine)
        call.warn(QString("no stand has the id %1").arg(standId));
    return stand;
}

bool WenkScript::isValidStand(const QJSValue& stand_id) const
{
    // The pointer found serves as the answer, null meaning false. findStand() is used instead of
    // namedStand() because an unknown id is an ordinary result here and deserves no warning.
    return guarded(
        [&] { return findStand(ScriptCall("fmengine.isValidStand").wholeNumberAsRead(stand_id, "the stand id")); });
}

AgentType* WenkScript::findAgentType(const QString& name) const
{
    return m_engine ? m_engine->agentType(name) : nullptr;
}

void WenkScript::log(const QJSValue& value)
{
    guardedManagement([&] {
        // Converted ahead of the log statement, because qCDebug does not evaluate its arguments
        // while the category is switched off. The conversion thus runs, and can fail, regardless
        // of the log settings.
        const QString text = valueText(value);
        qCDebug(umoLog) << contextTag() << text;
    });
}

void WenkScript::abort(const QJSValue& message)
{
    // The message is recorded as the engine's error, with the context's tag in front, as for
    // errors that the code itself reports.
    guardedManagement([&] { reportError(valueText(message)); });
}

bool WenkScript::addManagement(const QJSValue& program, const QString& name)
{
    return tryToDefine("Error in adding management.\n", [&] {
        // The programme belongs to this function until setup() has succeeded. If that throws, the
        // engine never sees the incomplete programme.
        auto programme = std::make_unique<FMSTP>();
        programme->setup(program, name);
        // An empty programme is accepted all the same; the warning is there because its stands
        // would otherwise go untreated without a word.
        if (programme->activities().empty())
            ScriptCall("fmengine.addManagement")
                .warn(QString("the programme %1 has no activity; the stands that follow it are not treated")
                          .arg(quotedInput(name)));
        m_engine->addSTP(std::move(programme));
    });
}

bool WenkScript::updateManagement(const QJSValue& program, const QString& name)
{
    // An unknown name is only logged and answered with false; it does not become an engine error
    // as a failing definition does.
    FMSTP* programme = findProgramme(name);
    if (!programme) {
        qCWarning(umoLog) << "updateManagement: STP" << name << "not found. No program updated.";
        return false;
    }
    return tryToDefine(QString("Error in updating management '%1':\n").arg(name), [&] {
        // The existing object is set up again instead of being replaced, so the pointers that
        // stands hold to it remain valid and the comparison below still finds them.
        programme->setup(program, name);
        // Stands that follow this programme must start over with the new definition; the others
        // keep their state. If setup() throws, this loop is not reached and no stand is
        // initialized again.
        for (FMStand* stand : m_engine->standsByUnit())
            if (stand->stp() == programme)
                stand->initialize();
    });
}

bool WenkScript::addManagementToAgentType(const QString& name, const QString& agentname)
{
    // Both names are looked up before anything changes, so a failed call leaves the agent type as
    // it was.
    if (!findProgramme(name)) {
        qCWarning(umoLog) << "addManagementToAgentType: STP" << name << "not found!";
        return false;
    }
    AgentType* type = findAgentType(agentname);
    if (!type) {
        qCWarning(umoLog) << "addManagementToAgentType: agenttype" << agentname << "not found!";
        return false;
    }
    // The type is given the programme's name, not the object just found; that lookup only proves
    // that the name exists.
    type->addSTP(name);
    return true;
}

bool WenkScript::addAgentType(const QJSValue& program, const QString& name)
{
    return defineAgentType(ScriptCall("fmengine.addAgentType"), program, name);
}

// `call` is the function that the script really used, addAgentType() or addAgent(), so that a
// warning points to the right line of the script.
bool WenkScript::defineAgentType(const ScriptCall& call, const QJSValue& program, const QString& name)
{
    return tryToDefineAgent(call, "the agent type " + quotedInput(name), "Error in adding agent type definition.", [&] {
        // Handed to the engine only after setup() has succeeded, as in addManagement().
        auto type = std::make_unique<AgentType>();
        type->setup(program, name);
        m_engine->addAgentType(std::move(type));
    });
}

QJSValue WenkScript::addAgent(const QString& agent_type, const QString& agent_name)
{
    const ScriptCall call("fmengine.addAgent");
    AgentType* type = findAgentType(agent_type);
    if (!type) {
        call.warn(QString("the agent %1 is not defined: there is no agent type %2")
                      .arg(quotedInput(agent_name), quotedInput(agent_type)));
        // The warning above states the reason at the call, and this error makes the engine fail.
        // The result is then undefined, unlike the false that a failed creation gives.
        reportError(QString("fmengine.addAgent: invalid 'agent_type': '%1'").arg(agent_type));
        return {};
    }
    // Remains false if createAgent() throws, since the assignment in the body is then never
    // reached.
    QJSValue agent(false);
    tryToDefineAgent(call, "the agent " + quotedInput(agent_name), "Error in adding agent definition.",
                     [&] { agent = type->createAgent(agent_name).jsAgent(); });
    return agent;
}

QJSValue WenkScript::addAgent(const QJSValue& program, const QString& name)
{
    // The type must exist before its agent can be created, so the second step, the overload that
    // takes a type's name, runs only if the first succeeded. With the name "a", it looks up the
    // type "a" just added and creates an agent "a" of it.
    return defineAgentType(ScriptCall("fmengine.addAgent"), program, name) ? addAgent(name, name) : QJSValue(false);
}

bool WenkScript::runActivity(const QJSValue& stand_id, const QString& activity)
{
    return runActivityStep(ScriptCall("fmengine.runActivity"), stand_id, activity, "running activity",
                           &Activity::execute);
}

bool WenkScript::runActivityEvaluate(const QJSValue& stand_id, const QString& activity)
{
    return runActivityStep(ScriptCall("fmengine.runActivityEvaluate"), stand_id, activity,
                           "running evaluate of activity", &Activity::evaluate);
}

// Shared by runActivity() and runActivityEvaluate(), which differ only in the member function
// passed as `step`, the text for the log and the name used in warnings.
bool WenkScript::runActivityStep(const ScriptCall& call, const QJSValue& standId, const QString& name,
                                 const char* announcement, bool (Activity::*step)(FMStand*))
{
    return guardedManagement([&] {
        FMStand* stand = namedStand(call, standId);
        if (!stand)
            return false;
        // A stand without a programme is treated like one whose programme lacks the activity: a
        // warning, and false.
        Activity* activity = stand->stp() ? stand->stp()->activity(name) : nullptr;
        if (!activity) {
            call.warn(QString("the stand %1 has no activity %2").arg(stand->id()).arg(quotedInput(name)));
            return false;
        }
        qCDebug(umoLog) << announcement << name << "for stand" << stand->id();
        // The script gets the activity's own result, so false can mean either that nothing was run
        // or that the step itself returned false.
        return (activity->*step)(stand);
    });
}

bool WenkScript::runAgent(const QJSValue& stand_id, const QJSValue& function)
{
    return guardedManagement([&] {
        const ScriptCall call("fmengine.runAgent");
        FMStand* stand = namedStand(call, stand_id);
        if (!stand)
            return false;
        const AgentType& type = stand->unit().agent().type();
        // A name that is no text, such as null, names no function.
        const QString name = function.isString() ? function.toString() : QString();
        // A call that runs nothing leaves the context as it was, so that the rest of the calling script still acts
        // on its own stand.
        if (!function.isString() || !type.definition().property(name).isCallable()) {
            // A text is quoted as a name, while any other value is described, so that null is not
            // mistaken for a function called "null".
            call.warn(QString("the agent type %1 has no function %2; nothing is run")
                          .arg(quotedInput(type.name()),
                               function.isString() ? quotedInput(name) : ScriptCall::describe(function)));
            return false;
        }
        // Must come before the call, since the function sees its stand and "agent" through the
        // globals. This method does not put the former context back afterwards.
        setExecutionContext(stand, /*withAgent=*/true);
        const QString result = type.callFunction(name).value_or(QString());
        qCDebug(umoLog) << "running agent-function" << name << "for stand" << stand->id() << ":" << result;
        // True says that the function was called; its result goes only to the log.
        return true;
    });
}

QJSValue WenkScript::activity(const QString& stp_name, const QString& activity_name)
{
    const ScriptCall call("fmengine.activity");
    const FMSTP* programme = findProgramme(stp_name);
    if (!programme) {
        qCDebug(umoLog) << "fmengine.activty: invalid stp" << stp_name;
        call.warn(QString("there is no programme %1").arg(quotedInput(stp_name)));
        return {};
    }
    Activity* found = programme->activity(activity_name);
    if (!found) {
        qCDebug(umoLog) << "fmengine.activty: activity" << activity_name << "not found in stp:" << stp_name;
        call.warn(
            QString("the programme %1 has no activity %2").arg(quotedInput(stp_name), quotedInput(activity_name)));
        return {};
    }
    // Built without a stand, so it shows the activity's own flags and not those of some stand. It
    // is a new object for each call, separate from the global "activity", and belongs to the
    // script engine.
    return ScriptRunner::give(new ActivityObj(*this, nullptr, found));
}

void WenkScript::runPlanting(const QJSValue& stand_id, const QJSValue& planting_item)
{
    guardedManagement([&] {
        const ScriptCall call("fmengine.runPlanting");
        if (FMStand* stand = namedStand(call, stand_id))
            ActPlanting::runSinglePlantingItem(stand, planting_item, call);
    });
}

// Prints the value as text, and a number a second time as a number. The result is undefined in
// each case.
QJSValue WenkScript::test(const QJSValue& val)
{
    qDebug() << "value:" << val.toString();
    if (val.isNumber())
        qDebug() << "numeric: " << val.toNumber();
    return {};
}

} // namespace UMO
