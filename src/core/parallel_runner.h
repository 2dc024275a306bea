#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class ResourceUnit;
class Species;

/// The one place that starts parallel work: over resource units, species, grid cells or plain indices. The model owns
/// the runner that knows its units.
///
/// Every operation blocks until its work is done. The first exception of a task stops the handing out of further
/// tasks and is rethrown on the caller. With multithreading off, or inside another parallel task, all work runs in
/// order on the calling thread.
///
/// Which thread runs a task, and how many there are, never reaches a result: each task of a parallel phase draws its
/// random numbers from a stream of its own (RandomGenerator::TaskStream), and its effects on others are deferred.
class ParallelRunner
{
public:
    using UnitTask = std::function<void(ResourceUnit*)>;
    using Neighbours = std::function<std::vector<ResourceUnit*>(const ResourceUnit*)>;

    /// Deals the units alternately into two lists, so that they run in the order 0, 2, 4, ..., 1, 3, 5, ...
    void setup(const std::vector<ResourceUnit*>& units);
    void setSpecies(std::vector<Species*> species) { m_species = std::move(species); }

    /// Runs `task` for the units of the first list, then for those of the second.
    void run(const UnitTask& task, bool forceSequential = false) const;

    /// For work that reaches into other units. A unit waits for those of its `neighbours` that come before it, so the
    /// result is exactly that of one thread.
    void runKeepingOrder(const UnitTask& task, const Neighbours& neighbours) const;

    void runSpecies(const std::function<void(Species*)>& task, bool forceSequential = false) const;

    /// Calls `task(first, end)` for consecutive chunks of the cells from `first` up to `end`.
    template <class Cell, class Task>
    static void runGrid(const Task& task, Cell* first, Cell* end, bool forceSequential = false,
                        std::size_t minChunkSize = 10000, std::size_t maxChunks = 10000);

    /// Calls `task(i)` for every i below `count`.
    static void forEach(std::size_t count, const std::function<void(std::size_t)>& task, bool forceSequential = false);

    /// For a task's effect on something it does not own. In a parallel task the effect is queued; the thread that
    /// started the work applies it when all tasks are done, in the order of the tasks. Elsewhere it happens at once.
    template <class Effect>
    static void defer(Effect&& effect);

    /// Whether other tasks may be running beside the caller.
    static bool inParallelTask() { return s_deferredEffects != nullptr; }

    static bool isMultithreaded() { return s_multithreaded; }
    static void setMultithreading(bool on) { s_multithreaded = on; }

    /// Sizes the global thread pool; a count below 1 stands for the machine's ideal number of threads.
    static void setThreadCount(int count);

    void print() const;

private:
    using Effects = std::vector<std::function<void()>>;
    class Phase;

    bool runsUnitsInParallel() const;

    std::array<std::vector<ResourceUnit*>, 2> m_unitLists;
    std::vector<Species*> m_species;

    static inline bool s_multithreaded = true;
    static inline thread_local Effects* s_deferredEffects = nullptr; ///< the queue of the task this thread is running
};

template <class Cell, class Task>
void ParallelRunner::runGrid(const Task& task, Cell* first, Cell* end, bool forceSequential, std::size_t minChunkSize,
                             std::size_t maxChunks)
{
    const std::size_t cells = end - first;
    if (!isMultithreaded() || forceSequential || cells <= 3 * minChunkSize) {
        task(first, end);
        return;
    }
    const std::size_t chunkSize = std::max(minChunkSize, cells / maxChunks);
    forEach((cells + chunkSize - 1) / chunkSize, [&](std::size_t chunk) {
        task(first + chunk * chunkSize, first + std::min(cells, (chunk + 1) * chunkSize));
    });
}

template <class Effect>
void ParallelRunner::defer(Effect&& effect)
{
    if (s_deferredEffects)
        s_deferredEffects->emplace_back(std::forward<Effect>(effect));
    else
        effect();
}
