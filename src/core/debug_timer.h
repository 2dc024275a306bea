#pragma once

#include <QString>

#include <chrono>
#include <string>

/// A stopwatch that runs from its construction.
class HiResTimer
{
public:
    void start() { m_start = Clock::now(); }
    double elapsed() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); } ///< s

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
};

/// Times a scope and adds the time to the process-wide total of its name. A phase longer than 100 ms is also logged,
/// unless the timer is silent. Ending a timer takes a lock: keep them out of loops over trees and cells.
class DebugTimer
{
public:
    /// While one of these lives, no timer processes events, whatever setResponsive() was told.
    class Unresponsive
    {
    public:
        Unresponsive();
        ~Unresponsive();
        Unresponsive(const Unresponsive&) = delete;
        Unresponsive& operator=(const Unresponsive&) = delete;
    };

    explicit DebugTimer(const char* name, bool silent = false);
    explicit DebugTimer(const QString& name, bool silent = false) : DebugTimer(name.toUtf8().constData(), silent) {}
    ~DebugTimer();
    DebugTimer(const DebugTimer&) = delete;
    DebugTimer& operator=(const DebugTimer&) = delete;

    void start();
    double elapsed() const { return m_stopwatch.elapsed() * 1000.0; } ///< ms
    /// Logs the elapsed time, once for each start.
    void showElapsed();

    static void clearAllTimers();
    static void printAllTimers();
    /// A duration as "1m 1.5s" (long form) or "01:01".
    static QString timeStr(double milliseconds, bool longForm = true);
    /// Lets ending timers process the application's events from time to time, which keeps the viewer alive.
    static void setResponsive(bool responsive);

private:
    std::string m_name;
    bool m_silent;
    bool m_shown = false;
    HiResTimer m_stopwatch;
};
