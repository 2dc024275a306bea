#pragma once

#include <QJSValue>
#include <QObject>
#include <QVariantList>

class ScriptCall;
class ScriptTree;
struct Tree;

namespace UMO {

class Activity;
class ActivityObj;
class AgentType;
class FMStand;
class FMSTP;
class FMTreeList;
class ForestManagementEngine;

/// The script object "fmengine", owned by the script engine. It also holds the execution context: the one stand that
/// the globals "stand", "unit", "activity", "trees", "stp" and "scheduler" describe.
///
/// Scripts can keep it longer than its engine lives. From then on it has no context and its operations do nothing.
class WenkScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool verbose READ verbose WRITE setVerbose)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QJSValue standId READ standId WRITE setStandId)
    Q_PROPERTY(QString standVisualization READ standVisualization WRITE setStandVisualization)
    Q_PROPERTY(QVariantList standIds READ standIds)

public:
    explicit WenkScript(ForestManagementEngine& engine);

    /// Publishes the context objects and "fmengine". The caller must keep the returned value of this object.
    QJSValue setupScriptEnvironment();
    /// Lets go of the engine and all that it owns.
    void detach();

    // The execution context of the current engine.

    /// `stand` may be null. `withAgent` also sets the global "agent".
    static void setExecutionContext(FMStand* stand, bool withAgent = false);
    /// No stand; "activity" shows the activity's own flags.
    static void setActivityContext(Activity& activity);
    /// `stand`, with "activity" showing its flags of the activity at `index` instead of the current one.
    static void setActivityContext(FMStand& stand, int index);
    /// The global "trees".
    static FMTreeList& treeList();
    /// The one shared tree object, pointed at `tree`.
    static QJSValue treeValue(const Tree* tree);
    /// "S<stand>Y<year>:", or "S---" without a stand.
    static QString contextTag();
    /// Logs a script's error and records it with the engine, which fails at its next check.
    static void reportError(const QString& message);

    /// Objects and arrays as JSON, other values as text.
    static QString valueText(const QJSValue& value);
    static bool verbose() { return s_verbose; }
    static void setVerbose(bool on);

    ForestManagementEngine* engine() const { return m_engine; } ///< null once detached
    FMStand* contextStand() const { return m_stand; }
    FMSTP* contextProgramme() const { return m_programme; }

    bool isEnabled() const;
    void setEnabled(bool on);
    int standId() const;
    void setStandId(const QJSValue& id);
    /// The name of the stand property that the layer "user" shows.
    const QString& standVisualization() const { return m_standVisualization; }
    void setStandVisualization(const QString& name) { m_standVisualization = name; }
    QVariantList standIds() const;

public slots:
    void log(const QJSValue& value);
    void abort(const QJSValue& message);

    bool addManagement(const QJSValue& program, const QString& name);
    bool updateManagement(const QJSValue& program, const QString& name);
    bool addManagementToAgentType(const QString& name, const QString& agentname);
    bool addAgentType(const QJSValue& program, const QString& name);
    QJSValue addAgent(const QString& agent_type, const QString& agent_name);
    /// Defines an agent type and one agent of it, both called `name`.
    QJSValue addAgent(const QJSValue& program, const QString& name);

    bool runActivity(const QJSValue& stand_id, const QString& activity);
    bool runActivityEvaluate(const QJSValue& stand_id, const QString& activity);
    bool runAgent(const QJSValue& stand_id, const QJSValue& function);
    bool isValidStand(const QJSValue& stand_id) const;
    QJSValue activity(const QString& stp_name, const QString& activity_name);
    void runPlanting(const QJSValue& stand_id, const QJSValue& planting_item);
    QJSValue test(const QJSValue& val);

private:
    // Null for what does not exist, and for everything once detached.
    FMStand* findStand(int id) const;
    /// The stand that a script names by its id, which must be a whole number. Null, with a warning that names `call`,
    /// when no stand has it.
    FMStand* namedStand(const ScriptCall& call, const QJSValue& id) const;
    FMSTP* findProgramme(const QString& name) const;
    AgentType* findAgentType(const QString& name) const;

    /// addAgentType(), for `call`.
    bool defineAgentType(const ScriptCall& call, const QJSValue& program, const QString& name);
    template <class Body>
    bool tryToDefine(const QString& complaint, const Body& body);
    template <class Body>
    bool tryToDefineAgent(const ScriptCall& call, const QString& what, const QString& complaint, const Body& body);
    template <class Object>
    Object* publish(const QString& name, Object* object);
    void enter(FMStand* stand);
    bool runActivityStep(const ScriptCall& call, const QJSValue& standId, const QString& name, const char* announcement,
                         bool (Activity::*step)(FMStand*));

    ForestManagementEngine* m_engine;
    FMStand* m_stand = nullptr;
    FMSTP* m_programme = nullptr;
    QString m_standVisualization;

    // Owned by the script engine. The values keep them alive even if a script takes their global names for itself.
    ActivityObj* m_activityObj = nullptr;
    FMTreeList* m_trees = nullptr;
    QJSValueList m_contextValues;

    ScriptTree* m_tree; ///< a child of this object
    QJSValue m_treeValue;

    static inline bool s_verbose = false;
};

} // namespace UMO
