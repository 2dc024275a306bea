#include "processes/climate/phenology.h"

#include "core/global_settings.h"
#include "processes/climate/climate.h"
#include "processes/climate/moving_average.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int smoothingDays = 21;
constexpr double leafOnIndex = 0.5; // leaves are out while the smoothed index is above this
constexpr int notFound = -1;

/// 0 below `lower`, 1 above `upper`, and linear in between.
double ramp(double value, double lower, double upper)
{
    if (value < lower)
        return 0.0;
    return value >= upper ? 1.0 : (value - lower) / (upper - lower);
}

/// Jolly's index, 0..1: leaves need mild nights, moist air and long days (hours) all at once.
double growingSeasonIndex(const ClimateDay& day, double daylength, const PhenologyLimits& limits)
{
    const double warmth = ramp(day.minTemperature, limits.tempMin, limits.tempMax);
    const double moisture = 1.0 - ramp(day.vpd, limits.vpdMin, limits.vpdMax);
    const double light = ramp(daylength, limits.dayLengthMin, limits.dayLengthMax);
    return warmth * moisture * light;
}

QString dateText(const Climate::Date& date)
{
    return QString("%1.%2.%3").arg(date.day + 1).arg(date.month + 1).arg(date.year);
}

} // namespace

void Phenology::calculation()
{
    if (m_id == 0) {
        calculateChillDays(m_climate->sun().dayShorter10_5hrs());
        return;
    }
    calculateVegetationPeriod();
    calculateLeafOnFractions();
    calculateChillDays(m_dayEnd);
}

/// The days on which the smoothed index rises above and falls below its threshold. The second switch of a year is
/// looked for only from midsummer on, so that a cold spell in spring does not end the season.
std::pair<int, int> Phenology::findSeasonSwitches() const
{
    const Sun& sun = m_climate->sun();
    MovingAverage smoothed(smoothingDays);
    bool inLeaf = sun.isSouthern();
    int start = notFound;
    int end = notFound;
    int earliestSwitch = 0;

    for (int day = 0; day < m_climate->daysOfYear() && (start == notFound || end == notFound); ++day) {
        const double index = smoothed.add(growingSeasonIndex(m_climate->dayOfYear(day), sun.daylength(day), m_limits));
        const bool switches = inLeaf ? index < leafOnIndex : index > leafOnIndex;
        if (switches && day >= earliestSwitch) {
            (inLeaf ? end : start) = day;
            inLeaf = !inLeaf;
            earliestSwitch = sun.longestDay();
        }
    }
    return {start, end};
}

void Phenology::calculateVegetationPeriod()
{
    constexpr int lagOfSmoothing = smoothingDays / 2;
    const auto [start, end] = findSeasonSwitches();
    m_dayStart = start - lagOfSmoothing;
    m_dayEnd = end - lagOfSmoothing;

    if (m_dayStart < -1 || m_dayEnd < -1) {
        qDebug() << "Phenology::calculation(): vegetation period is 0 for group" << m_id
                 << ", climate table: " << m_climate->name();
        m_dayStart = m_dayEnd = m_climate->daysOfYear() - 1;
    }
}

void Phenology::calculateLeafOnFractions()
{
    // Either day may be -1, the eve of the year.
    const Climate::Date start = m_climate->toDate(std::max(m_dayStart, 0));
    const Climate::Date end = m_climate->toDate(std::max(m_dayEnd, 0));
    if (GlobalSettings::logLevelDebug())
        qDebug() << "Jolly-phenology. start" << dateText(start) << "stop" << dateText(end);

    m_leafOnFraction.fill(0.0);
    for (int month = start.month; month <= end.month; ++month) {
        const double days = m_climate->daysOfMonth(month);
        m_leafOnFraction[month] = 1.0;
        if (month == start.month)
            m_leafOnFraction[month] -= (start.day + 1) / days;
        if (month == end.month)
            m_leafOnFraction[month] -= (days - (end.day + 1)) / days;
    }
}

/// Autumn chilling is counted after `referenceDay`, or after the vegetation period when there is no such day.
void Phenology::calculateChillDays(int referenceDay)
{
    const int lastDayOfSeason = referenceDay > 0 ? referenceDay : m_dayEnd;
    int before = 0;
    int after = 0;
    for (int day = 0; day < m_climate->daysOfYear(); ++day) {
        if (isChillingDay(m_climate->dayOfYear(day).temperature)) {
            before += day < m_dayStart;
            after += day > lastDayOfSeason;
        }
    }

    // The first year has no predecessor and stands in for it.
    m_chillDaysAfterLastYear = GlobalSettings::instance().currentYear() == 1 ? after : m_chillDaysAfter;
    m_chillDaysBefore = before;
    m_chillDaysAfter = after;
}
