// How a climate reads its batches of years.

#include "processes/climate/climate.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/model_settings.h"
#include "model/time_events.h"
#include "processes/climate/climate_table.h"

#include <QDebug>
#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr int maxDaysPerMonth = 31;

bool isNewYearsEve(const ClimateDay& day)
{
    return day.month == monthsPerYear && day.dayOfMonth == maxDaysPerMonth;
}

/// Trees acclimate slowly: the temperature they feel follows that of the air with a time constant of `tau` days.
double delayedTemperature(double yesterday, double temperature, double tau)
{
    // With yesterday at 10, today's air at 16 and a tau of 6, the result is 11.
    return yesterday + (temperature - yesterday) / tau;
}

} // namespace

void Climate::load()
{
    std::optional<double> lastDelayedTemperature;
    // Taken before the store is cleared, so that the smoothing runs on from batch to batch. The
    // first batch after setup() has no such value.
    if (!m_store.empty())
        lastDelayedTemperature = m_store.back().delayedTemperature;

    const int maxDays = m_loadYears * maxDaysPerYear + 1; // one more shows that a year is too long
    // The range points into the store that is cleared next. If loading raises, the empty range
    // makes daysOfYear() return -1 and day() the invalid day.
    m_year = {};
    m_store.clear();
    m_store.reserve(maxDays);
    m_dayIndices.clear();

    // Closes the table also when a row is refused. open() skips the rows read so far, so each
    // batch resumes where the last one ended.
    const auto closeTable = qScopeGuard([this] { m_table->close(); });
    m_table->open(maxDays);

    // A batch that is loaded while the landscape is built, in year 0, begins with year 1 like any other first batch.
    const int currentYear = GlobalSettings::instance().currentYear();
    if (currentYear == 0)
        applyShiftEvents(0);
    for (int i = 0; i < m_loadYears; ++i) {
        // The shifts must be set before the year is read, as they are applied to each row. With
        // batches of 3 years, a load in year 0 covers the years 1 to 3, and one in year 4 the
        // years 4 to 6.
        applyShiftEvents(std::max(currentYear, 1) + i);
        loadYear(i > 0 ? std::optional(m_store.back().year) : std::nullopt);
    }
    // This closing entry gives the last December its end, so there are 12 entries for each year
    // and one more.
    m_dayIndices.push_back(int(m_store.size()));

    calculateDelayedTemperature(lastDelayedTemperature);
    selectYear(0);
}

void Climate::applyShiftEvents(int simulationYear)
{
    const Model* model = GlobalSettings::instance().model();
    const TimeEvents* events = model ? model->timeEvents() : nullptr;
    if (!events)
        return;

    // An event replaces the shift rather than adding to it, and the value then holds until another
    // event or setup() sets it.
    if (const QVariant shift = events->value(simulationYear, "model.climate.temperatureShift"); shift.isValid())
        m_temperatureShift = shift.toDouble();
    if (const QVariant shift = events->value(simulationYear, "model.climate.precipitationShift"); shift.isValid())
        m_precipitationShift = shift.toDouble();
    if (!isShifted())
        return;

    qDebug() << "Climate modification: add temperature:" << m_temperatureShift
             << ". Multiply precipitation: " << m_precipitationShift;
    if (m_randomSampling)
        qWarning() << "WARNING - Climate: using a randomSamplingList and temperatureShift/precipitationShift at the "
                      "same time. The same offset is applied for *every instance* of a year!!";
}

/// Stores the days up to the next 31 December. They must follow on `previousYear`, unless the table starts over.
void Climate::loadYear(std::optional<int> previousYear)
{
    int monthsBegun = 0;
    int lastMonth = 0;
    for (int days = 1;; ++days) {
        std::optional<ClimateDay> day = m_table->next(m_temperatureShift, m_precipitationShift);
        if (!day && days > 1)
            throw IException(QString("Error in reading climate file: the %1 ends on %2, within the year %3; a year "
                                     "must end on 31 December.")
                                 .arg(m_table->description(), m_store.back().date())
                                 .arg(m_store.back().year));
        // The table may end only between two years. It then starts over, and the check for
        // consecutive years is dropped, since its first year, say 1990, cannot follow its last,
        // say 2000.
        if (!day) {
            qDebug() << "restart of climate table";
            previousYear.reset();
            m_table->rewind();
            day = m_table->next(m_temperatureShift, m_precipitationShift);
            if (!day)
                throw IException(m_table->emptyMessage());
        }

        if (days > 1 && day->year != m_store.back().year)
            throw IException(yearEndMessage(m_store.back().year, m_table->description(), m_store.back()));
        if (days > maxDaysPerYear)
            throw IException(QString("Error in reading climate file: yeardays>366! The year %1 of the %2 has more "
                                     "than 366 days.")
                                 .arg(day->year)
                                 .arg(m_table->description()));
        if (days == 1 && previousYear && day->year != *previousYear + 1)
            throw IException(QString("Error in reading climate file: invalid year break at y-m-d: %1-%2-%3!")
                                 .arg(day->year)
                                 .arg(day->month)
                                 .arg(day->dayOfMonth));
        if (days == 1 || day->month != lastMonth) {
            // lastMonth starts at 0, so the first month must be 1; after January the expected
            // month is 2, and a March there is refused.
            if (day->month != lastMonth % monthsPerYear + 1)
                throw IException(invalidDateMessage(m_name, *day));
            // Noted before the day is stored, so the size is the position of the month's first
            // day.
            m_dayIndices.push_back(int(m_store.size()));
            lastMonth = day->month;
            ++monthsBegun;
        }

        m_store.push_back(*day);
        if (isNewYearsEve(*day))
            break;
    }
    // monthStart() steps 12 entries per year, so a year with any other number would displace the
    // months of all later ones.
    if (monthsBegun != monthsPerYear)
        throw IException(invalidDateMessage(m_name, m_store.back()));
}

/// `previous` is that of the day before the batch, if there was one.
void Climate::calculateDelayedTemperature(std::optional<double> previous)
{
    const double tau = ModelSettings::current().temperatureTau;
    for (ClimateDay& day : m_store) {
        // Without a preceding day, the series starts at the first day's own temperature. Each
        // result feeds the next, so the days must be in order and already shifted.
        day.delayedTemperature = previous ? delayedTemperature(*previous, day.temperature, tau) : day.temperature;
        previous = day.delayedTemperature;
    }
}
