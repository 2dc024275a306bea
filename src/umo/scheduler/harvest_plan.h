#pragma once

#include "umo/scheduler/scheduler_item.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace UMO {

/// The harvests of a unit over the next twenty years. The scheduler makes one each year to even them out; it sets the
/// `scheduledYear` of the tickets that it is given.
class HarvestPlan
{
public:
    /// Whether a ticket's activity may run in a year.
    using YearTest = std::function<bool(const SchedulerItem& ticket, int year)>;

    /// `extraHarvest` (m³) already weighs on the first year.
    HarvestPlan(int currentYear, double extraHarvest);

    /// Plans a ticket for its optimal year, or as soon after it as it may run.
    void add(SchedulerItem& ticket);
    /// Moves tickets, drawn at random, from the years that harvest more than both `annualTarget` (m³) and the mean of
    /// the plan to the nearest years that do not.
    void spread(double annualTarget, const YearTest& isPossible);

    /// The volume of each year.
    QString dump() const;

private:
    static constexpr int horizon = 20; ///< years

    enum class Load { HasRoom, Overloaded, Settled };

    struct Year
    {
        double harvest = 0.0; ///< m³
        Load load = Load::HasRoom;
        std::vector<SchedulerItem*> tickets;
    };

    void weigh(Year& year) const { year.load = year.harvest > m_limit ? Load::Overloaded : Load::HasRoom; }
    int mostOverloadedYear() const;
    int nearestYearWithRoom(const SchedulerItem& ticket, int from, const YearTest& isPossible) const;
    void move(int position, int from, int to);

    int m_currentYear;
    std::array<Year, horizon> m_years;
    double m_total;       ///< m³ within the horizon
    double m_limit = 0.0; ///< m³ above which a year is overloaded
    int m_lastUsedYear = 0;
    int m_ticketCount = 0;
};

} // namespace UMO
