// The queue of tickets. The yearly run is in scheduler_run.cpp.

#include "umo/scheduler/scheduler.h"

#include "core/global_settings.h"
#include "umo/activities/activity.h"
#include "umo/agents/agent.h"
#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/info_group.h"
#include "umo/logging.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

#include <algorithm>
#include <cmath>

namespace UMO {

namespace {

using Flags = StandActivityFlags;

/// The share by which the stand's volume will have grown after so many years.
double relativeGrowth(const FMStand& stand, int years)
{
    // Linear growth: 5 years at an increment of 8 on a volume of 200 give 0.2, so addTicket()
    // raises the harvest by a fifth. An empty stand gives 0 and avoids the division.
    return stand.volume() > 0.0 ? years * stand.decadalMAI() / stand.volume() : 0.0;
}

} // namespace

// A probability of 0.8 and a harvest score of 0.5 give 0.4, and a negative product becomes 0. The
// flag for immediate execution is looked up at this moment, so setting it later changes the score
// at the next call.
void SchedulerItem::updateScore(double scheduleProbability)
{
    constexpr double aboveAllOthers = 1.1;
    scheduleScore = scheduleProbability;
    score = flags->has(Flags::FlagExecuteImmediate) ? aboveAllOthers : std::max(scheduleScore * harvestScore, 0.0);
}

void Scheduler::addTicket(FMStand* stand, StandActivityFlags* flags, double scheduleProbability, double constraintValue)
{
    if (WenkScript::verbose())
        qCDebug(umoLog) << "ticked added for stand" << stand->id();
    flags->set(Flags::FlagInScheduler);

    // Each ticket is allocated separately, so its address stays the same when m_items grows or is
    // sorted; the index by stand depends on that.
    SchedulerItem& ticket = *m_items.emplace_back(std::make_unique<SchedulerItem>());
    ticket.stand = stand;
    ticket.flags = flags;
    ticket.enterYear = currentYear();
    const Schedule& schedule = flags->activity->schedule();
    // An optimum that has already passed counts as no wait, so the optimal year is not before the
    // year of entry.
    const int wait = std::max(0, schedule.yearsUntil(schedule.optimalValue(stand->U()), *stand));
    ticket.optimalYear = ticket.enterYear + wait;
    ticket.scheduledYear = ticket.optimalYear;
    ticket.harvest = stand->scheduledHarvest() * (1.0 + relativeGrowth(*stand, wait));
    ticket.harvestPerHa = ticket.harvest / stand->area();
    ticket.harvestType = flags->has(Flags::FlagFinalHarvest) ? SchedulerItem::EndHarvest : SchedulerItem::Thinning;
    ticket.harvestScore = constraintValue;
    ticket.updateScore(scheduleProbability);
    m_ticketsByStand[stand->id()].push_back(&ticket);
}

int Scheduler::removeTicketsOf(const FMStand* stand)
{
    // A copy is needed, because remove() erases from the indexed list and finally drops it.
    const std::vector<SchedulerItem*> tickets = ticketsOf(stand->id());
    for (SchedulerItem* ticket : tickets)
        remove(*ticket);
    return int(tickets.size());
}

bool Scheduler::forceHarvest(const FMStand* stand, int maxYears)
{
    for (SchedulerItem* ticket : ticketsOf(stand->id())) {
        // Overdue tickets count too: with maxYears 5 in 2030, optimal years from 2026 to 2034
        // qualify. The first match is flagged and the search ends; its score is not recalculated
        // here.
        if (std::abs(ticket->optimalYear - GlobalSettings::instance().currentYear()) < maxYears) {
            ticket->flags->set(Flags::FlagExecuteImmediate);
            return true;
        }
    }
    return false;
}

double Scheduler::plannedHarvests(double& finalHarvest, double& thinning) const
{
    finalHarvest = 0.0;
    thinning = 0.0;
    // Counts by the optimal year and not the scheduled one, so postponed tickets are included, as
    // are overdue ones. Removed tickets may still be in the list and must be skipped.
    for (const auto& ticket : m_items)
        if (!ticket->removed && ticket->optimalYear < currentYear() + FMUnit::yearsPerPlan)
            (ticket->flags->has(Flags::FlagFinalHarvest) ? finalHarvest : thinning) += ticket->harvest;
    return finalHarvest + thinning;
}

double Scheduler::scoreOf(int standId) const
{
    const auto& tickets = ticketsOf(standId);
    // Since scores are not negative, -1 marks a stand without tickets. The first ticket is the
    // earliest once sortTickets() has run.
    return tickets.empty() ? -1.0 : tickets.front()->score;
}

QStringList Scheduler::info(int standId) const
{
    const auto& tickets = ticketsOf(standId);
    if (tickets.empty())
        return {};
    const SchedulerItem& ticket = *tickets.front();
    return infoGroup(
        {QString("type: %1").arg(ticket.harvestType == SchedulerItem::EndHarvest ? "End harvest" : "Thinning"),
         QString("schedule score: %1").arg(ticket.scheduleScore), QString("total score: %1").arg(ticket.score),
         QString("scheduled vol/ha: %1").arg(ticket.harvestPerHa),
         QString("postponed to year: %1").arg(ticket.forbiddenTo),
         QString("in scheduler since: %1").arg(ticket.enterYear)});
}

void Scheduler::dump() const
{
    constexpr int maxLines = 100;
    // The index holds no entries for removed tickets, so it is empty even while m_items still
    // keeps some awaiting deletion.
    if (m_ticketsByStand.empty())
        return;
    qCDebug(umoLog) << "***** Scheduler items **** Unit:" << m_unit->id();
    qCDebug(umoLog) << "nr, stand.id, scheduled.year, score, opt.year, act.name, planned.harvest, locked_until";
    int line = 0;
    for (const auto& ticket : m_items) {
        if (ticket->removed)
            continue;
        // Tested before printing, so the note appears when there is a further ticket to print and
        // not after exactly 100.
        if (line == maxLines) {
            qCDebug(umoLog) << "...stopped dump after 100 items.";
            return;
        }
        // The line number is the eighth argument but is printed first. Passing all texts in one
        // call replaces the markers in a single pass, so a "%1" within an activity's name is left
        // alone.
        qCDebug(umoLog) << QString("%8, %1, %2, %3, %4, %5, %6, %7")
                               .arg(QString::number(ticket->stand->id()), QString::number(ticket->scheduledYear),
                                    QString::number(ticket->score), QString::number(ticket->optimalYear),
                                    ticket->flags->activity->name(), QString::number(ticket->harvest),
                                    QString::number(ticket->forbiddenTo), QString::number(line++));
    }
}

int Scheduler::currentYear()
{
    return ForestManagementEngine::instance().currentYear();
}

const SchedulerOptions& Scheduler::options() const
{
    return m_unit->agent().schedulerOptions();
}

const std::vector<SchedulerItem*>& Scheduler::ticketsOf(int standId) const
{
    // The shared empty list allows a reference to be returned without adding an entry for the
    // stand. A reference to a real list ends when remove() takes its last ticket.
    static const std::vector<SchedulerItem*> none;
    const auto found = m_ticketsByStand.find(standId);
    return found == m_ticketsByStand.end() ? none : found->second;
}

void Scheduler::remove(SchedulerItem& ticket)
{
    // A second call does nothing; the ticket would no longer be in the index, and erasing the end
    // iterator is undefined. The ticket is just marked here and stays in m_items, so loops over
    // that list are not disturbed.
    if (std::exchange(ticket.removed, true))
        return;
    std::vector<SchedulerItem*>& tickets = m_ticketsByStand[ticket.stand->id()];
    tickets.erase(std::find(tickets.begin(), tickets.end(), &ticket));
    // Empty lists are dropped, so that an entry in the index means at least one ticket.
    if (tickets.empty())
        m_ticketsByStand.erase(ticket.stand->id());
}

void Scheduler::deleteRemovedTickets()
{
    // This destroys the tickets. remove() takes a ticket out of the index when it marks it, so no
    // pointer to it is left there.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [](const auto& ticket) { return ticket->removed; }),
                  m_items.end());
}

/// By year, and within a year the best score first.
void Scheduler::sortTickets()
{
    // Takes both the owning pointers of m_items and the plain ones of the index. Scores 0.4 in
    // 2031, 0.2 in 2030 and 0.9 in 2030 come out as 0.9, 0.2, 0.4.
    const auto runsEarlier = [](const auto& a, const auto& b) {
        return a->scheduledYear != b->scheduledYear ? a->scheduledYear < b->scheduledYear : a->score > b->score;
    };
    std::stable_sort(m_items.begin(), m_items.end(), runsEarlier);
    // The lists by stand are sorted alike, because scoreOf() and info() report their first ticket.
    for (auto& [standId, tickets] : m_ticketsByStand)
        if (tickets.size() > 1)
            std::stable_sort(tickets.begin(), tickets.end(), runsEarlier);
}

} // namespace UMO
