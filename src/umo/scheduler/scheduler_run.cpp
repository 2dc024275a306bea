// The scheduler's year. Activities run scripts, which may add and remove tickets at any of these steps: so the loops
// count instead of iterating, and a ticket is looked at again after every call into its stand or activity.

#include "umo/scheduler/scheduler.h"

#include "model/landscape/map_grid.h"
#include "umo/activities/activity.h"
#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/logging.h"
#include "umo/scheduler/harvest_plan.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

using Flags = StandActivityFlags;

/// What the year has harvested so far, m³.
struct Scheduler::Tally
{
    double finalHarvest = 0.0;
    double thinning = 0.0;
    // The projected volumes, not what was really removed. maxAbsoluteHarvest is held against this
    // sum, so extra harvest does not use up that limit.
    double planned = 0.0; ///< by the executed tickets
    int executed = 0;
    // For the whole year: a ticket executed in between does not restore it.
    int skipsLeft = 5;

    double realized() const { return finalHarvest + thinning; }
};

// The order matters: scoring thins out the queue, the plan then covers the tickets that remain,
// and sorting must come before execution, which ends at the first ticket of a later year. Removed
// tickets are deleted only between the steps, because the loops inside them hold references to
// tickets while scripts run.
void Scheduler::run()
{
    deleteRemovedTickets();
    if (WenkScript::verbose() && !m_items.empty())
        qCDebug(umoLog) << "running scheduler for unit" << m_unit->id() << ". # of active items:" << m_items.size();
    if (WenkScript::verbose() && m_extraHarvest > 0.0)
        qCDebug(umoLog) << "Got extra harvest (e.g. salvages), m3=" << m_extraHarvest;

    const double waitingVolume = scoreTickets();
    // updateCurrentPlan() does not look at the removed mark, so dropped tickets have to be gone
    // before it.
    deleteRemovedTickets();
    if (options().enabled)
        updateCurrentPlan();
    sortTickets();
    if (WenkScript::verbose())
        dump();
    const Tally tally = executeDueTickets();
    deleteRemovedTickets();

    if (WenkScript::verbose() && tally.executed > 0)
        qCDebug(umoLog) << "scheduler finished for" << m_unit->id()
                        << ". # of items executed (n/volume):" << tally.executed << "(" << tally.planned
                        << "m3), total:" << m_items.size() << "(" << waitingVolume << "m3)"
                        << "planned harvest (final+thinning):" << annualTarget() * m_unit->area()
                        << "Realized Final:" << tally.finalHarvest << ", realized thinning:" << tally.thinning
                        << "Total realized:" << tally.realized();
}

/// Drops the tickets that are no longer due at all, and returns the volume (m³) of the others.
double Scheduler::scoreTickets()
{
    double volume = 0.0;
    // The count is fixed beforehand, so the loop does not run on into tickets that scripts file
    // meanwhile. The queue holds pointers, so a reference to a ticket survives the growth of the
    // vector.
    for (std::size_t i = 0, count = m_items.size(); i < count; ++i) {
        SchedulerItem& ticket = *m_items[i];
        if (ticket.removed)
            continue;
        ticket.updateScore(ticket.flags->activity->scheduleProbability(ticket.stand));
        ticket.stand->logTrace("scheduler scores (harvest schedule total): ", ticket.harvestScore, ticket.scheduleScore,
                               ticket.score);
        if (ticket.score == 0.0)
            drop(ticket);
        else
            volume += ticket.harvest;
    }
    return volume;
}

// Takes a ticket out without executing it, which is why its activity is finished as cancelled. The
// mark comes last, since `flags` must not be used after it.
void Scheduler::drop(SchedulerItem& ticket)
{
    ticket.stand->logTrace("dropped activity", ticket.flags->activity->name(), "from scheduler.");
    ticket.flags->clear(Flags::FlagInScheduler);
    ticket.stand->finishActivity(*ticket.flags->activity, /*cancel=*/true);
    remove(ticket);
}

void Scheduler::updateCurrentPlan()
{
    if (m_items.empty())
        return;
    HarvestPlan plan(currentYear(), m_extraHarvest);
    for (const auto& ticket : m_items)
        plan.add(*ticket);
    // The target is per hectare and the plan needs the unit's volume: 5 m³/ha on 200 ha makes 1000
    // m³ a year. The callback tells whether the activity could take place at all in a given year.
    plan.spread(annualTarget() * m_unit->area(), [](const SchedulerItem& ticket, int year) {
        return ticket.flags->activity->scheduleProbability(ticket.stand, year) > 0.0;
    });
    if (WenkScript::verbose())
        qCDebug(umoLog) << plan.dump();
}

Scheduler::Tally Scheduler::executeDueTickets()
{
    Tally tally;
    // Salvage uses up the year's allowance before any ticket does. With a target of 5 m³/ha on 100
    // ha and a maximum level of 2, an extra harvest of 1100 m³ is already level 2.2, and the first
    // ticket judged by level ends the year.
    tally.finalHarvest = m_extraHarvest;
    for (std::size_t i = 0, count = m_items.size(); i < count; ++i) {
        SchedulerItem& ticket = *m_items[i];
        if (ticket.removed)
            continue;
        const Verdict verdict = judge(ticket, tally);
        if (verdict == Verdict::Stop)
            break;
        if (verdict == Verdict::Execute)
            execute(ticket, tally);
    }
    return tally;
}

// Wait passes over this ticket and leaves it in the queue, while Stop also ends the year for all
// tickets behind it. The lock is tested first, so a locked final harvest never stops the loop.
// After that one of three limits applies: the harvest level if the scheduler is enabled, else the
// absolute volume, or a minimum score if there is no such volume.
Scheduler::Verdict Scheduler::judge(const SchedulerItem& ticket, Tally& tally) const
{
    constexpr double minScoreWithoutLimits = 0.9;
    if (ticket.forbiddenTo > currentYear() && ticket.harvestType == SchedulerItem::EndHarvest) {
        if (WenkScript::verbose())
            qCDebug(umoLog) << "Skipping execution, not allowed to harvest.";
        return Verdict::Wait;
    }
    // Stopping here relies on the queue being sorted, with the tickets of later years behind those
    // that are due.
    if (ticket.scheduledYear > currentYear()) {
        if (WenkScript::verbose())
            qCDebug(umoLog) << "Stopping execution: all scheduled activities executed.";
        return Verdict::Stop;
    }
    if (options().enabled)
        return judgeByHarvestLevel(ticket, tally);
    if (options().maxAbsoluteHarvest < 0.0)
        return ticket.score < minScoreWithoutLimits ? Verdict::Wait : Verdict::Execute;
    // Tests the sum before this ticket is added. With a limit of 500 m³ and 450 m³ planned, a
    // ticket of 200 m³ still runs, and the next one stops at 650 m³.
    if (tally.planned > options().maxAbsoluteHarvest) {
        qCDebug(umoLog) << "Sum of scheduled harvests (" << tally.planned << ") exceed maxAbsoluteHarvest, stopping";
        return Verdict::Stop;
    }
    return Verdict::Execute;
}

/// The harvest level is the year's harvest as a multiple of the target. A few tickets that would raise it too far are
/// passed over in the hope of a smaller one.
Scheduler::Verdict Scheduler::judgeByHarvestLevel(const SchedulerItem& ticket, Tally& tally) const
{
    const double maxLevel = options().maxHarvestLevel;
    // For example, 900 m³ on 100 ha are 9 m³/ha, which is level 1.5 for a target of 6 m³/ha.
    const double level = tally.realized() / m_unit->area() / annualTarget();
    if (level > maxLevel) {
        if (WenkScript::verbose())
            qCDebug(umoLog) << "Stopping execution: (relative) harvest level" << level
                            << "greater than maxHarvestLevel. Final Harv:" << tally.finalHarvest
                            << ", Thinning:" << tally.thinning;
        return Verdict::Stop;
    }
    // The negated form matters for a target of 0: with nothing harvested yet the level is 0/0, not
    // a number, and the ticket is executed. Once something has been harvested the level is
    // infinite, and the test above stops the year.
    if (!(level + ticket.harvest / m_unit->area() / annualTarget() > maxLevel))
        return Verdict::Execute;

    // Five tickets that are too large are passed over, bringing the counter to 0; the sixth makes
    // it -1 and ends the year.
    if (--tally.skipsLeft < 0) {
        if (WenkScript::verbose())
            qCDebug(umoLog) << "Stopping execution (after skipping 5 items): (relative) harvest level" << level
                            << "(plus harvest of item " << ticket.harvest << "m3) greater than maxHarvestLevel ("
                            << maxLevel << ").";
        return Verdict::Stop;
    }
    if (WenkScript::verbose())
        qCDebug(umoLog) << "skipping item, because relative harvest level would be too high:"
                        << level + ticket.harvest / m_unit->area();
    return Verdict::Wait;
}

// Runs the activity and books its harvest, then takes the ticket out of the queue whether or not
// the activity succeeded. The tally gets the volumes the stand reports afterwards, which may
// differ from the ticket's projection.
void Scheduler::execute(SchedulerItem& ticket, Tally& tally)
{
    FMStand& stand = *ticket.stand;
    Activity& activity = *ticket.flags->activity;
    const bool isFinalHarvest = ticket.harvestType == SchedulerItem::EndHarvest;
    if (WenkScript::verbose() || stand.trace())
        qCDebug(umoLog) << stand.context() << "scheduler #" << tally.executed << ": execute activity" << activity.name()
                        << "score" << ticket.score << "planned harvest:" << ticket.harvest
                        << "cum.realized total:" << tally.realized();

    tally.planned += ticket.harvest;
    const bool executed = stand.executeAsCurrent(activity);
    ++tally.executed;

    // Salvage counts twice with a final harvest. The harvest levels of existing agents are tuned to that.
    const double removed = stand.totalHarvest();
    if (isFinalHarvest)
        tally.finalHarvest += removed + stand.salvagedVolume();
    else
        tally.thinning += removed;

    // Scripts run by the activity may have removed the ticket already. Its flags may then belong
    // to records that have been replaced, so they are left alone.
    if (!ticket.removed) {
        ticket.flags->clear(Flags::FlagInScheduler);
        // A repeating activity loses its ticket but is not finished, so it stays open for the
        // stand. Any other one is finished, as cancelled if it did not run.
        if (!activity.schedule().repeat)
            stand.finishActivity(activity, /*cancel=*/!executed);
    }
    if (executed && isFinalHarvest)
        lockNeighbours(stand);
    if (!ticket.removed && stand.trace())
        qCDebug(umoLog) << stand.context() << "removing activity" << activity.name() << "from scheduler.";
    // Also reached for a ticket that a script has removed meanwhile, so remove() has to accept one
    // that is already marked.
    remove(ticket);
}

/// Keeps clear-cuts from growing together.
void Scheduler::lockNeighbours(const FMStand& stand)
{
    constexpr int lockedYears = 7;
    if (WenkScript::verbose())
        qCDebug(umoLog) << stand.context() << "ran final harvest -> flag neighbors";
    // A cut in 2020 sets 2027: final harvests of the neighbours wait up to and including 2026,
    // while their thinnings go on. Only tickets now in the queue are marked, and those further
    // back feel it within the same run. No script runs here, so the list can be iterated directly.
    for (const int neighbour : ForestManagementEngine::standMap()->neighboursOf(stand.id()))
        for (SchedulerItem* ticket : ticketsOf(neighbour))
            ticket->forbiddenTo = currentYear() + lockedYears;
}

} // namespace UMO
