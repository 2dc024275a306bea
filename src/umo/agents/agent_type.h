#pragma once

#include "umo/agents/agent_update.h"

#include <QJSValue>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace UMO {

class Agent;
class FMStand;
class FMSTP;
class FMUnit;

/// A kind of forest owner as the management script defines it, owned by the engine: which programme goes with which
/// mixture type, and what its agents do. It also keeps their pending updates.
class AgentType
{
public:
    /// Raises IException for a faulty definition.
    void setup(const QJSValue& definition, const QString& name);

    const QString& name() const { return m_name; }
    const QJSValue& definition() const { return m_definition; }
    /// Calls a function of the definition. Gives the text of its result or error, and nothing if there is no such
    /// function.
    std::optional<QString> callFunction(const QString& name) const;

    /// Makes one of the engine's programmes available under its own name.
    void addSTP(const QString& name);
    FMSTP* stpByName(const QString& mixtureType) const; ///< null when there is none
    /// The mixture types that name a programme, each in quotes, in order.
    QStringList mixtureTypes() const;

    /// A new agent, which the engine owns. Without a name it takes that of its script object, or gets a number.
    Agent& createAgent(const QString& name = {});

    int speciesCompositionIndex(const QString& name) const { return m_speciesCompositions.indexOf(name); }
    QString speciesCompositionName(int index) const { return m_speciesCompositions.value(index); }

    void addAgentUpdate(const AgentUpdate& update, FMUnit& unit);
    /// Applies the updates that are due after an activity or at an age (-1: none); true when there was one.
    bool agentUpdateForStand(FMStand& stand, const QString& afterActivity, int age);

private:
    /// Shared, because applying an update runs scripts, which may file new updates and so remove old ones.
    using Updates = std::vector<std::shared_ptr<AgentUpdate>>;

    QJSValue callNewAgent();

    QString m_name;
    QJSValue m_definition;
    std::map<QString, FMSTP*> m_programmes;
    QStringList m_speciesCompositions;
    std::unordered_map<const FMUnit*, Updates> m_updates; ///< the newest first
};

} // namespace UMO
