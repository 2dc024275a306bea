#pragma once

#include <QStringList>

#include <memory>
#include <vector>

namespace UMO {

class Agent;
class FMStand;
class Scheduler;

/// A planning unit, owned by the engine: the stands whose harvests an agent plans together, with their scheduler.
class FMUnit
{
public:
    static constexpr int yearsPerPlan = 10;

    FMUnit(QString id, Agent& agent);
    ~FMUnit();

    const QString& id() const { return m_id; }
    Agent& agent() const { return m_agent; }
    Scheduler& scheduler() const { return *m_scheduler; }
    /// The newest first. This is a copy, since a split adds a stand while the unit is at work.
    std::vector<FMStand*> stands() const { return {m_stands.rbegin(), m_stands.rend()}; }
    int numberOfStands() const { return int(m_stands.size()); }
    void addStand(FMStand& stand) { m_stands.push_back(&stand); }

    // What the stands start a rotation with.
    double U() const { return m_U; } ///< rotation length, years
    void setU(double years) { m_U = years; }
    int thinningIntensity() const { return m_thinningIntensity; }
    void setThinningIntensity(int intensity) { m_thinningIntensity = intensity; }
    int speciesComposition() const { return m_speciesComposition; }
    void setSpeciesComposition(int index) { m_speciesComposition = index; }

    // From the agent data file, for scripts.
    const QString& harvestMode() const { return m_harvestMode; }
    void setHarvestMode(const QString& mode) { m_harvestMode = mode; }
    double MAILevel() const { return m_MAILevel; }
    void setMAILevel(double level) { m_MAILevel = level; }

    /// The decadal plan: takes stock and sets the harvest targets.
    void planUpdate();
    /// The yearly correction of the targets by what has really been harvested.
    void updatePlan();
    /// Calls the function "run" of the agent's type.
    void runAgent();
    /// Asks for a decadal plan out of turn.
    void requestPlan() { m_planRequested = true; }
    bool isPlanRequested() const { return m_planRequested; }

    // As of the last decadal plan; means are weighted by area.
    double area() const { return m_area; }                     ///< ha
    double MAI() const { return m_MAI; }                       ///< mean annual increment, m³/ha/yr
    double HDZ() const { return m_HDZ; }                       ///< mean increment of the mature stands, m³/ha/yr
    double meanAge() const { return m_meanAge; }               ///< years
    double totalVolume() const { return m_totalVolume; }       ///< m³
    double annualTarget() const { return m_annualTarget; }     ///< final harvests, m³/ha/yr
    double thinningTarget() const { return m_thinningTarget; } ///< m³/ha/yr

    // Harvests, m³.
    void addRealizedHarvest(double volume) { m_realizedHarvest += volume; }
    double realizedHarvest() const { return m_realizedHarvest; } ///< since the decadal plan
    double harvestSinceLastUpdate() const { return m_realizedHarvest - m_realizedAtLastUpdate; }
    double annualThinningHarvest() const;            ///< of this year
    double deviation() const { return m_deviation; } ///< realised minus planned, with decay, m³/ha/yr
    /// Empties the scheduler's account of salvaged timber.
    void resetHarvestCounter();

    QStringList info() const;

private:
    void takeStock();
    void setSchedulerTargets(double finalHarvestTarget);

    QString m_id;
    Agent& m_agent;
    std::unique_ptr<Scheduler> m_scheduler;
    std::vector<FMStand*> m_stands; ///< the oldest first

    double m_U = 100.0;
    int m_speciesComposition = 0;
    int m_thinningIntensity = 2;
    QString m_harvestMode;
    double m_MAILevel = 0.0;

    bool m_planRequested = false;
    double m_area = 0.0;
    double m_MAI = 0.0;
    double m_HDZ = 0.0;
    double m_meanAge = 0.0;
    double m_totalVolume = 0.0;
    double m_annualTarget = -1.0;
    double m_thinningTarget = 0.0;

    double m_realizedHarvest = 0.0;
    double m_realizedAtLastUpdate = 0.0;
    double m_deviation = 0.0;
};

} // namespace UMO
