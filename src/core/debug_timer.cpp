/*
 * Measures scopes and sums their times by name in tables that are spread over the threads and
 * merged for printing. A timer's destructor does the main work: it may first let the application
 * process events, then adds the elapsed time to its thread's table and logs a long phase. Event
 * processing depends on state shared by all threads: a switch, a count of blocking scopes and the
 * time of the last attempt or timer start.
 */
#include "core/debug_timer.h"

#include "core/parallel_runner.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>

namespace {

// Milliseconds.
constexpr double second = 1000.0;
constexpr double minute = 60.0 * second;
constexpr double hour = 60.0 * minute;
constexpr double longPhase = 100.0;

/// The time (ms) by timer name. Threads sum in tables of their own, so that parallel tasks do not wait for each other.
struct Totals
{
    std::mutex mutex;
    std::map<std::string, double> byName;
};
// More than 64 threads share tables, the 65th that of the first; this and the merging for print
// are why each table has a mutex.
std::array<Totals, 64> threadTotals;

Totals& ownTotals()
{
    static std::atomic<std::size_t> threadsSeen = 0;
    thread_local Totals& own = threadTotals[threadsSeen++ % threadTotals.size()];
    return own;
}

std::map<std::string, double> totalsOfAllThreads()
{
    std::map<std::string, double> sums;
    for (Totals& totals : threadTotals) {
        const std::lock_guard lock(totals.mutex);
        for (const auto& [name, time] : totals.byName)
            sums[name] += time;
    }
    return sums;
}

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds eventInterval(100);
std::atomic<bool> isResponsive = false;
// A count and not a flag, because these scopes can nest or overlap.
std::atomic<int> unresponsiveScopes = 0;
std::atomic<Clock::time_point> lastEventProcessing{Clock::time_point()};

/// Events may look at the model: never while other tasks change it, nor while an error unwinds it.
bool mayProcessEvents()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread() && !ParallelRunner::inParallelTask() &&
           std::uncaught_exceptions() == 0 && unresponsiveScopes == 0;
}

void processEventsIfDue()
{
    if (Clock::now() - lastEventProcessing.load() <= eventInterval)
        return;
    // Set before the attempt, so a refused one also waits for the next interval, and timers that
    // end inside an event handler do not at once process events again.
    lastEventProcessing = Clock::now();
    if (mayProcessEvents())
        QCoreApplication::processEvents();
}

// 2500 gives "2500ms", 61500 gives "1m 1.5s" and 3725000 gives "1h 2m 5s".
QString longTimeText(double ms)
{
    if (ms < 10.0 * second)
        return QString("%1ms").arg(ms);
    if (ms < minute)
        return QString("%1s").arg(ms / second);
    const double minutes = std::floor(std::fmod(ms, hour) / minute);
    const double seconds = std::fmod(ms, minute) / second;
    if (ms < hour)
        return QString("%1m %2s").arg(minutes).arg(seconds);
    return QString("%1h %2m %3s").arg(std::floor(ms / hour)).arg(minutes).arg(std::lround(seconds));
}

QString shortTimeText(double ms)
{
    if (ms < minute)
        return QString("%1s").arg(std::lround(ms / second));
    // Floors first, as formatting without decimals rounds: 59.6 seconds would read 60.
    const auto twoDigits = [](double value) { return QString("%1").arg(std::floor(value), 2, 'f', 0, '0'); };
    const QString clock = twoDigits(std::fmod(ms, hour) / minute) + ':' + twoDigits(std::fmod(ms, minute) / second);
    return ms < hour ? clock : QString("%1:%2").arg(std::floor(ms / hour)).arg(clock);
}

} // namespace

DebugTimer::DebugTimer(const char* name, bool silent) : m_name(name), m_silent(silent)
{
    // Postpones event processing: an ending timer can trigger it only when no timer has started
    // for more than 100 ms.
    if (isResponsive)
        lastEventProcessing = Clock::now();
}

DebugTimer::~DebugTimer()
{
    if (isResponsive)
        processEventsIfDue();
    const double time = elapsed();
    {
        Totals& totals = ownTotals();
        const std::lock_guard lock(totals.mutex);
        totals.byName[m_name] += time;
    }
    if (!m_silent && time > longPhase)
        showElapsed();
}

// A restart discards the time run so far: the destructor adds only what follows the last start.
void DebugTimer::start()
{
    m_stopwatch.start();
    m_shown = false;
}

void DebugTimer::showElapsed()
{
    if (!m_shown)
        qDebug() << "Timer" << QString::fromStdString(m_name) << ":" << timeStr(elapsed());
    m_shown = true;
}

// Timers still running are not reset; they add their whole time when they end.
void DebugTimer::clearAllTimers()
{
    for (Totals& totals : threadTotals) {
        const std::lock_guard lock(totals.mutex);
        totals.byName.clear();
    }
}

void DebugTimer::printAllTimers()
{
    qInfo() << "Total timers\n================";
    // Nested and parallel scopes count in full, so the sum can exceed the time that passed.
    double sum = 0.0;
    for (const auto& [name, total] : totalsOfAllThreads()) {
        if (total > 0.0)
            qWarning() << QString::fromStdString(name) << ":" << timeStr(total);
        sum += total;
    }
    qWarning() << "Sum: " << sum << "ms";
}

QString DebugTimer::timeStr(double milliseconds, bool longForm)
{
    return longForm ? longTimeText(milliseconds) : shortTimeText(milliseconds);
}

void DebugTimer::setResponsive(bool responsive)
{
    isResponsive = responsive;
}

DebugTimer::Unresponsive::Unresponsive()
{
    ++unresponsiveScopes;
}

DebugTimer::Unresponsive::~Unresponsive()
{
    --unresponsiveScopes;
}
