/*
 * Checks the order and the threads in which tasks run over units and grid cells, and that random
 * draws do not depend on the thread count. The units are split into two lists, even positions
 * first and odd ones second. Work that depends on order goes through defer(), whose effects run on
 * the calling thread after the tasks. The threading switches are static and outlast a test, so
 * useUnits() sets them anew, and tests that try other counts end by setting -1.
 */
#include "core/parallel_runner.h"

#include "core/exception.h"
#include "core/random/random_generator.h"

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

/// The runner never looks into a unit, so the addresses of numbers can stand in for units.
class ParallelRunnerTest : public testing::Test
{
protected:
    void useUnits(int count, bool multithreaded)
    {
        // The runner is given addresses into this vector, so it must not be resized again while
        // those units are in use.
        m_numbers.resize(count);
        std::iota(m_numbers.begin(), m_numbers.end(), 0);
        std::vector<ResourceUnit*> units;
        for (int& number : m_numbers)
            units.push_back(reinterpret_cast<ResourceUnit*>(&number));
        runner.setup(units);
        ParallelRunner::setMultithreading(multithreaded);
        ParallelRunner::setThreadCount(8);
    }

    static int numberOf(ResourceUnit* unit) { return *reinterpret_cast<int*>(unit); }

    ParallelRunner runner;

private:
    std::vector<int> m_numbers;
};

TEST_F(ParallelRunnerTest, FewUnitsRunAlternatelyOnTheCallingThread)
{
    useUnits(6, true);
    std::vector<int> order;
    runner.run([&](ResourceUnit* unit) {
        EXPECT_FALSE(ParallelRunner::inParallelTask());
        order.push_back(numberOf(unit));
    });
    // Positions 0, 2 and 4 form the first list, 1, 3 and 5 the second. Six units are too few for
    // threads even though multithreading is on.
    EXPECT_THAT(order, ElementsAre(0, 2, 4, 1, 3, 5));
}

TEST_F(ParallelRunnerTest, AsManyThreadsAsAskedForWorkAtOnce)
{
    ParallelRunner::setMultithreading(true);
    for (const std::size_t count : {5, 2, 1}) {
        ParallelRunner::setThreadCount(int(count));
        std::mutex mutex;
        std::condition_variable arrival;
        std::set<std::thread::id> threads;
        ParallelRunner::forEach(10, [&](std::size_t) {
            std::unique_lock lock(mutex);
            threads.insert(std::this_thread::get_id());
            arrival.notify_all();
            // A task holds its thread here until enough different threads have arrived. Without
            // the wait, one quick thread could finish all ten tasks alone and the set would stay
            // too small. The two seconds keep a missing thread from hanging the test.
            arrival.wait_for(lock, std::chrono::seconds(2), [&] { return threads.size() >= count; });
        });
        EXPECT_EQ(threads.size(), count);
    }
    ParallelRunner::setThreadCount(-1);
}

TEST_F(ParallelRunnerTest, DeferredEffectsFollowAllTasksInUnitOrderOnTheCaller)
{
    useUnits(9, true);
    const auto caller = std::this_thread::get_id();
    std::atomic<int> tasksDone = 0;
    std::vector<int> order;
    runner.run([&](ResourceUnit* unit) {
        // The effect runs after the task has returned, so unit, which is local to the task, is
        // captured by value; the rest lives in the test body.
        ParallelRunner::defer([&, unit] {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(tasksDone, 9);
            order.push_back(numberOf(unit));
        });
        // Counted after defer(), so an effect that ran at once, or between the two lists, would
        // see fewer than 9.
        ++tasksDone;
    });
    EXPECT_THAT(order, ElementsAre(0, 2, 4, 6, 8, 1, 3, 5, 7));
}

TEST_F(ParallelRunnerTest, UnitsThatAreTakenSeveralAtOnceAllRunOnce)
{
    useUnits(2003, true);
    std::vector<int> inParallel;
    std::vector<int> inSequence;
    runner.run([&](ResourceUnit* unit) { ParallelRunner::defer([&, unit] { inParallel.push_back(numberOf(unit)); }); });
    // The plain push_back takes no lock, so this run relies on the second argument to keep the
    // units in sequence. It supplies the order that the deferred effects above have to match.
    runner.run([&](ResourceUnit* unit) { inSequence.push_back(numberOf(unit)); }, true);
    EXPECT_EQ(inParallel, inSequence);
}

TEST_F(ParallelRunnerTest, WhatAUnitDrawsDoesNotDependOnTheThreadsNorOnHowManyUnitsTheyTakeAtOnce)
{
    // 401 units make 201 in the first list, of which two or three threads take four at once, and eight threads one.
    const auto drawsOfUnits = [&](int threads) {
        // This sets the thread count to 8, so the count under test has to be set afterwards.
        useUnits(401, true);
        ParallelRunner::setThreadCount(threads);
        RandomGenerator::seed(9);
        std::vector<std::pair<int, std::uint32_t>> draws;
        for (int year = 0; year < 2; ++year)
            runner.run([&](ResourceUnit* unit) {
                // The two calls may be evaluated in either order; XOR gives the same value both
                // ways.
                const std::uint32_t value = RandomGenerator::next() ^ RandomGenerator::next();
                ParallelRunner::defer([&, unit, value] { draws.emplace_back(numberOf(unit), value); });
            });
        return draws;
    };
    const auto onOne = drawsOfUnits(1);
    // 401 units drawn in two rounds make 802 draws.
    ASSERT_EQ(onOne.size(), 802u);
    for (const int threads : {2, 3, 8})
        EXPECT_EQ(drawsOfUnits(threads), onOne) << threads << " threads";
    ParallelRunner::setThreadCount(-1);
}

TEST_F(ParallelRunnerTest, ATasksExceptionReachesTheCallerAndStopsTheSecondList)
{
    useUnits(100, true);
    try {
        runner.run([](ResourceUnit* unit) {
            // Unit 40 is in the list of even numbers, so its exception must keep the odd ones from
            // starting at all.
            EXPECT_EQ(numberOf(unit) % 2, 0);
            if (numberOf(unit) == 40)
                throw IException("unit 40 failed");
        });
        FAIL();
    } catch (const IException& error) {
        EXPECT_EQ(error.message(), "unit 40 failed");
    }
    // The mark of a running task must not stay set on the caller after an exception.
    EXPECT_FALSE(ParallelRunner::inParallelTask());
}

TEST_F(ParallelRunnerTest, GridsAreCutIntoChunksOnlyWhenLargeEnough)
{
    useUnits(0, true);
    const auto chunkSizes = [](int cellCount, std::size_t maxChunks) {
        std::vector<char> cells(cellCount);
        std::vector<int> sizes;
        std::mutex mutex;
        // Chunks may arrive from several threads at once, hence the lock here and the comparisons
        // without order below.
        const auto note = [&](char* first, char* end) {
            const std::lock_guard lock(mutex);
            sizes.push_back(end - first);
        };
        ParallelRunner::runGrid(note, cells.data(), cells.data() + cellCount, false, 10, maxChunks);
        return sizes;
    };
    // With a minimum of 10 cells, 30 cells stay in one piece and 31 are cut.
    EXPECT_THAT(chunkSizes(30, 100), ElementsAre(30));
    EXPECT_THAT(chunkSizes(31, 100), UnorderedElementsAre(10, 10, 10, 1));
    // The limit of 2 chunks gives a size of 101 / 2 = 50, and the cell left over becomes a third
    // chunk.
    EXPECT_THAT(chunkSizes(101, 2), UnorderedElementsAre(50, 50, 1));
}

} // namespace
