#pragma once

#include <atomic>

/// Counters and phase times of the current year, for the performance debug output. Owned by the settings hub.
struct RunStatistics
{
    // Parallel tasks add their sums once for each resource unit.
    std::atomic<int> treeCount = 0;
    std::atomic<int> saplingCount = 0;
    std::atomic<int> newSaplings = 0;

    // Milliseconds.
    double management = 0.0;
    double applyPattern = 0.0;
    double readPattern = 0.0;
    double treeGrowth = 0.0;
    double seedDistribution = 0.0;
    double saplingGrowth = 0.0;
    double establishment = 0.0;
    double carbonCycle = 0.0;
    double writeOutputTime = 0.0;
    double totalYear = 0.0;

    void reset();
    /// Adds the year's row to the performance debug output, if that is on.
    void writeOutput() const;
};
