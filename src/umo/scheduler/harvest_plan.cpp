/*
 * Spreads the tickets of a unit over a fixed span of years so that no year harvests far more than
 * the rest. All tickets must be added before spread() is called, because it derives the limit from
 * their total. It then moves randomly drawn tickets out of the fullest year until no year is left
 * marked as overloaded or it gives up. The tickets belong to the caller and must outlive the plan.
 */
#include "umo/scheduler/harvest_plan.h"

#include "core/random/random_generator.h"
#include "umo/logging.h"

#include <algorithm>

namespace UMO {

namespace {

constexpr int noYear = -1;

} // namespace

HarvestPlan::HarvestPlan(int currentYear, double extraHarvest) : m_currentYear(currentYear), m_total(extraHarvest)
{
    m_years.front().harvest = extraHarvest;
}

void HarvestPlan::add(SchedulerItem& ticket)
{
    ++m_ticketCount;
    // The latest of the three years wins: optimal 2028, current 2030 and locked until 2033 gives
    // 2033, three years ahead. A ticket beyond the horizon keeps this year but adds nothing to the
    // volumes.
    ticket.scheduledYear = std::max({ticket.optimalYear, m_currentYear, ticket.forbiddenTo});
    const int yearsAhead = ticket.scheduledYear - m_currentYear;
    if (yearsAhead >= horizon)
        return;
    m_years[yearsAhead].tickets.push_back(&ticket);
    m_years[yearsAhead].harvest += ticket.harvest;
    m_total += ticket.harvest;
    m_lastUsedYear = std::max(m_lastUsedYear, yearsAhead);
}

void HarvestPlan::spread(double annualTarget, const YearTest& isPossible)
{
    constexpr int failuresPerTicket = 10;
    // The mean covers the years up to the last one used: 600 m³ with tickets up to index 2 gives
    // 200, which stands against a target of 150. Moves leave the total unchanged, so the limit
    // holds throughout.
    m_limit = std::max(m_total / (m_lastUsedYear + 1), annualTarget);
    for (Year& year : m_years)
        weigh(year);

    int failuresLeft = failuresPerTicket * m_ticketCount;
    for (int from = mostOverloadedYear(); from != noYear; from = mostOverloadedYear()) {
        Year& year = m_years[from];
        // Makes the loop end: after a failed draw the year stays settled, while a move weighs it
        // again.
        year.load = Load::Settled;
        // The extra harvest can overload the first year without a single ticket, and there is
        // nothing to draw from an empty list.
        if (year.tickets.empty()) {
            qCDebug(umoLog) << "updateCurrentPlan(): no item found for year" << from << ", #elements:" << 0;
            return;
        }
        const int position = irandom(int(year.tickets.size()));
        const SchedulerItem& ticket = *year.tickets[position];
        // The year must stay above the limit without the ticket: at a limit of 200, a year of 260
        // can spare 50 but not 80.
        const bool canSpare = year.harvest - ticket.harvest > m_limit;
        const int to = canSpare ? nearestYearWithRoom(ticket, from, isPossible) : noYear;
        if (to != noYear) {
            move(position, from, to);
        } else if (--failuresLeft < 0) {
            qCDebug(umoLog) << "scheduler: max iterations reached in updateCurrentPlan()";
            return;
        }
    }
}

QString HarvestPlan::dump() const
{
    QString text = "UMO Final Plan:";
    for (const Year& year : m_years)
        text += QString(" %1").arg(year.harvest);
    return text;
}

int HarvestPlan::mostOverloadedYear() const
{
    int worst = noYear;
    for (int year = 0; year < horizon; ++year)
        if (m_years[year].load == Load::Overloaded &&
            (worst == noYear || m_years[year].harvest > m_years[worst].harvest))
            worst = year;
    return worst;
}

/// Of two years equally far away the earlier one is taken.
int HarvestPlan::nearestYearWithRoom(const SchedulerItem& ticket, int from, const YearTest& isPossible) const
{
    // Searches outwards, so from year 3 it tries 2, 4, 1, 5 and so on.
    for (int distance = 1; distance < horizon; ++distance)
        for (const int to : {from - distance, from + distance})
            if (to >= 0 && to < horizon && m_years[to].load == Load::HasRoom && isPossible(ticket, m_currentYear + to))
                return to;
    return noYear;
}

void HarvestPlan::move(int position, int from, int to)
{
    Year& source = m_years[from];
    Year& target = m_years[to];
    SchedulerItem* ticket = source.tickets[position];
    // The last ticket fills the gap, which avoids shifting the others; their order within a year
    // does not matter, as they are drawn at random.
    source.tickets[position] = source.tickets.back();
    source.tickets.pop_back();
    target.tickets.push_back(ticket);
    ticket->scheduledYear = m_currentYear + to;
    source.harvest -= ticket->harvest;
    target.harvest += ticket->harvest;
    weigh(source);
    weigh(target);
}

} // namespace UMO
