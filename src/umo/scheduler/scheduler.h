#pragma once

#include "umo/scheduler/scheduler_item.h"
#include "umo/scheduler/scheduler_options.h"

#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

namespace UMO {

class FMUnit;

/// The harvest queue of a planning unit, which owns it. Stands file tickets; once a year the scheduler spreads them
/// over the years to come and executes those that are due, within the limits of the unit's plan.
class Scheduler
{
public:
    explicit Scheduler(FMUnit* unit) : m_unit(unit) {}

    /// Files a ticket for the stand's scheduled harvest. `flags` is the stand's own record of the activity: remove the
    /// stand's tickets before replacing its records.
    void addTicket(FMStand* stand, StandActivityFlags* flags, double scheduleProbability, double constraintValue);
    /// Returns how many there were. Scripts may bring this about while run() is under way.
    int removeTicketsOf(const FMStand* stand);
    /// Gives top score to a ticket of the stand whose optimal year is less than `maxYears` away; false if it has none.
    bool forceHarvest(const FMStand* stand, int maxYears);

    void run();

    /// The volumes (m³) of the tickets that are due within ten years; returns their sum.
    double plannedHarvests(double& finalHarvest, double& thinning) const;
    /// The score of the stand's first ticket; -1 without one.
    double scoreOf(int standId) const;
    /// Lines for the viewer about the stand's first ticket.
    QStringList info(int standId) const;
    /// Logs the queue.
    void dump() const;

    /// Harvested outside the queue in the past year (salvage), m³.
    double extraHarvest() const { return m_extraHarvest; }
    void addExtraHarvest(double volume) { m_extraHarvest += volume; }
    void resetExtraHarvest() { m_extraHarvest = 0.0; }

    // The annual targets, m³/ha.
    double finalCutTarget() const { return m_finalCutTarget; }
    double thinningTarget() const { return m_thinningTarget; }
    void setHarvestTargets(double finalCut, double thinning)
    {
        m_finalCutTarget = finalCut;
        m_thinningTarget = thinning;
    }

    /// The agent's option as it was at set-up; tells the unit whether to set targets.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    struct Tally;
    enum class Verdict { Execute, Wait, Stop };

    static int currentYear();
    const SchedulerOptions& options() const;
    double annualTarget() const { return m_finalCutTarget + m_thinningTarget; } ///< m³/ha
    const std::vector<SchedulerItem*>& ticketsOf(int standId) const;
    void remove(SchedulerItem& ticket);
    void deleteRemovedTickets();

    double scoreTickets();
    void drop(SchedulerItem& ticket);
    void updateCurrentPlan();
    void sortTickets();
    Tally executeDueTickets();
    Verdict judge(const SchedulerItem& ticket, Tally& tally) const;
    Verdict judgeByHarvestLevel(const SchedulerItem& ticket, Tally& tally) const;
    void execute(SchedulerItem& ticket, Tally& tally);
    void lockNeighbours(const FMStand& stand);

    FMUnit* m_unit;
    /// Tickets that leave the queue are only marked, and deleted when no script can be running.
    std::vector<std::unique_ptr<SchedulerItem>> m_items;
    std::unordered_map<int, std::vector<SchedulerItem*>> m_ticketsByStand; ///< in queue order, without removed ones
    double m_extraHarvest = 0.0;
    double m_finalCutTarget = 0.0;
    double m_thinningTarget = 0.0;
    bool m_enabled = false;
};

} // namespace UMO
