#pragma once

#include "umo/scheduler/scheduler_options.h"

#include <QJSValue>
#include <QString>

#include <vector>

namespace UMO {

class AgentType;
class FMStand;
class FMSTP;
class FMUnit;

/// A forest owner or manager, owned by the engine: one instance of an agent type, in charge of some planning units.
class Agent
{
public:
    Agent(AgentType& type, QJSValue definition);

    /// Reads the scheduler options, and gives every stand without a programme one.
    void setup();

    AgentType& type() const { return m_type; }
    const QString& name() const { return m_name; }
    /// Also names the script object.
    void setName(const QString& name);
    const QJSValue& jsAgent() const { return m_definition; }
    SchedulerOptions& schedulerOptions() { return m_schedulerOptions; }
    const SchedulerOptions& schedulerOptions() const { return m_schedulerOptions; }
    double useSustainableHarvest() const { return m_schedulerOptions.useSustainableHarvest; }
    const std::vector<FMUnit*>& units() const { return m_units; }
    void addUnit(FMUnit& unit) { m_units.push_back(&unit); }

private:
    void setupStand(FMStand& stand, FMSTP& defaultProgramme) const;
    FMSTP& selectProgramme(FMStand& stand, FMSTP& defaultProgramme) const;

    AgentType& m_type;
    QJSValue m_definition;
    SchedulerOptions m_schedulerOptions;
    std::vector<FMUnit*> m_units;
    QString m_name;

    static inline int s_createdCount = 0;
};

} // namespace UMO
