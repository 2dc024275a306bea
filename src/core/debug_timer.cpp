#include "core/debug_timer.h"

#include "core/parallel_runner.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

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

std::mutex totalsMutex;
std::map<std::string, double> totals; // ms

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds eventInterval(100);
std::atomic<bool> isResponsive = false;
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
    lastEventProcessing = Clock::now();
    if (mayProcessEvents())
        QCoreApplication::processEvents();
}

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
    const auto twoDigits = [](double value) { return QString("%1").arg(std::floor(value), 2, 'f', 0, '0'); };
    const QString clock = twoDigits(std::fmod(ms, hour) / minute) + ':' + twoDigits(std::fmod(ms, minute) / second);
    return ms < hour ? clock : QString("%1:%2").arg(std::floor(ms / hour)).arg(clock);
}

} // namespace

DebugTimer::DebugTimer(const char* name, bool silent) : m_name(name), m_silent(silent)
{
    if (isResponsive)
        lastEventProcessing = Clock::now();
}

DebugTimer::~DebugTimer()
{
    if (isResponsive)
        processEventsIfDue();
    const double time = elapsed();
    {
        const std::lock_guard lock(totalsMutex);
        totals[m_name] += time;
    }
    if (!m_silent && time > longPhase)
        showElapsed();
}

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

void DebugTimer::clearAllTimers()
{
    const std::lock_guard lock(totalsMutex);
    totals.clear();
}

void DebugTimer::printAllTimers()
{
    std::unique_lock lock(totalsMutex);
    const auto snapshot = totals;
    lock.unlock();

    qWarning() << "Total timers\n================";
    double sum = 0.0;
    for (const auto& [name, total] : snapshot) {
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
