/*
 * Checks the text made from durations, and that timers report themselves in the log when they end,
 * unless silent, and have their run times summed for a later print, even when they ran in another
 * thread.
 */
#include "core/debug_timer.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <thread>
#include <tuple>

TEST(DebugTimer, FormatsDurations)
{
    // Below a minute the short form rounds, so 59500 ms gives 60s; above, it cuts, so 61500 ms
    // gives 01:01.
    const std::tuple<double, const char*, const char*> cases[] = {
        {12.5, "12.5ms", "0s"}, {59500, "59.5s", "60s"}, {61500, "1m 1.5s", "01:01"}, {3723500, "1h 2m 4s", "1:02:03"}};
    for (const auto& [milliseconds, longForm, shortForm] : cases) {
        EXPECT_EQ(DebugTimer::timeStr(milliseconds, true).toStdString(), longForm);
        EXPECT_EQ(DebugTimer::timeStr(milliseconds, false).toStdString(), shortForm);
    }
}

TEST(DebugTimer, LogsLongPhasesAndSumsAll)
{
    LogCapture log;
    DebugTimer("forgotten").start();
    DebugTimer::clearAllTimers();
    {
        const DebugTimer loud("loud");
        const DebugTimer silent("silent", true);
        // Both timers run equally long, so the flag alone keeps one of them out of the log.
        std::this_thread::sleep_for(std::chrono::milliseconds(110));
    }
    EXPECT_TRUE(log.text().contains("Timer \"loud\" :"));
    EXPECT_FALSE(log.text().contains("silent"));

    std::thread([] {
        const DebugTimer timer("of a worker");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }).join();

    DebugTimer::printAllTimers();
    EXPECT_TRUE(log.text().contains("\"of a worker\" :"));
    EXPECT_TRUE(log.text().contains("\"silent\" :"));
    EXPECT_FALSE(log.text().contains("forgotten"));
}
