#include "core/parallel_runner.h"

#include "core/random/random_generator.h"
#include "core/worker_pool.h"

#include <QDebug>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <list>
#include <mutex>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace {

/// Fewer units in a list, or fewer species, are not worth the threads.
constexpr std::size_t minParallelItems = 4;

int threadCount = QThread::idealThreadCount();

/// Units that lie close together share cache lines in the coarse grids, such as the seed maps. Taking several at once
/// keeps the threads apart, where there are enough units to keep all of them busy.
std::size_t unitsAtOnce(std::size_t units)
{
    constexpr std::size_t leastTurnsPerThread = 16;
    return std::clamp<std::size_t>(units / (threadCount * leastTurnsPerThread), 1, 4);
}

/// Lets numbered tasks wait for each other.
class Progress
{
public:
    explicit Progress(std::size_t count) : m_done(count) {}

    void waitFor(std::size_t task)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done[task]; });
    }

    void markDone(std::size_t task)
    {
        const std::lock_guard lock(m_mutex);
        m_done[task] = true;
        m_changed.notify_all();
    }

private:
    std::vector<bool> m_done;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

/// For each turn, the turns of its neighbours that come before it, which it waits for.
std::vector<std::vector<std::size_t>> earlierNeighbours(const std::vector<ResourceUnit*>& units,
                                                        const ParallelRunner::Neighbours& neighbours)
{
    std::unordered_map<const ResourceUnit*, std::size_t> turns;
    for (std::size_t turn = 0; turn < units.size(); ++turn)
        turns[units[turn]] = turn;
    std::vector<std::vector<std::size_t>> waitsFor(units.size());
    for (std::size_t turn = 0; turn < units.size(); ++turn)
        for (const ResourceUnit* neighbour : neighbours(units[turn]))
            if (const auto found = turns.find(neighbour); found != turns.end() && found->second < turn)
                waitsFor[turn].push_back(found->second);
    return waitsFor;
}

/// The turns in the order of their waves: a turn's wave follows those of all turns that it waits for.
std::vector<std::size_t> handoutOrder(const std::vector<std::vector<std::size_t>>& waitsFor)
{
    std::vector<std::size_t> waves(waitsFor.size(), 0);
    for (std::size_t turn = 0; turn < waitsFor.size(); ++turn)
        for (const std::size_t before : waitsFor[turn])
            waves[turn] = std::max(waves[turn], waves[before] + 1);
    // Within a wave, the units that run side by side should lie apart: two that stamp near their common border share
    // cache lines, which slows both down severalfold. So a wave is dealt in strides of several turns.
    constexpr std::size_t stride = 4;
    std::vector<std::size_t> handout(waitsFor.size());
    std::iota(handout.begin(), handout.end(), 0);
    std::sort(handout.begin(), handout.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(waves[a], a % stride, a) < std::tuple(waves[b], b % stride, b);
    });
    return handout;
}

} // namespace

/// Numbered tasks that the calling thread and the threads of the pool take in order.
class ParallelRunner::Phase
{
public:
    /// A thread takes `tasksAtOnce` consecutive tasks at a time.
    Phase(std::size_t count, std::function<void(std::size_t)> task, std::size_t tasksAtOnce = 1)
        : m_task(std::move(task)), m_tasksAtOnce(tasksAtOnce), m_effects(count)
    {}

    /// Hands the tasks out in the given order, one at a time; their effects still follow the order of their numbers.
    Phase(std::vector<std::size_t> order, std::function<void(std::size_t)> task) : Phase(order.size(), std::move(task))
    {
        m_order = std::move(order);
    }

    void execute()
    {
        const auto threads = static_cast<int>(std::min<std::size_t>(threadCount, m_effects.size()));
        WorkerPool::instance().run([this] { takeTasks(); }, threads);
        if (m_error)
            std::rethrow_exception(m_error);
    }

    void applyDeferredEffects() const
    {
        for (const Effects& ofTask : m_effects)
            for (const auto& effect : ofTask)
                effect();
    }

private:
    void takeTasks()
    {
        try {
            for (std::size_t first; (first = m_next.fetch_add(m_tasksAtOnce)) < m_effects.size();) {
                for (std::size_t k = first; k < std::min(first + m_tasksAtOnce, m_effects.size()); ++k) {
                    const std::size_t i = m_order.empty() ? k : m_order[k];
                    RandomGenerator::TaskStream draws(m_randomPhase, i);
                    RandomGenerator::drawFrom(&draws);
                    s_deferredEffects = &m_effects[i];
                    m_task(i);
                }
            }
        } catch (...) {
            m_next = m_effects.size();
            const std::lock_guard lock(m_errorMutex);
            if (!m_error)
                m_error = std::current_exception();
        }
        s_deferredEffects = nullptr;
        RandomGenerator::drawFrom(nullptr);
    }

    const std::function<void(std::size_t)> m_task;
    const std::size_t m_tasksAtOnce;
    std::vector<Effects> m_effects;   ///< one queue for each task
    std::vector<std::size_t> m_order; ///< of the handing out, if not that of the numbers
    std::atomic<std::size_t> m_next = 0;
    std::atomic<std::uint32_t> m_randomPhase = 0; ///< the number of the phase in the keys of its tasks' streams

    std::mutex m_errorMutex;
    std::exception_ptr m_error;
};

void ParallelRunner::setup(const std::vector<ResourceUnit*>& units)
{
    m_unitLists = {};
    for (std::size_t i = 0; i < units.size(); ++i)
        m_unitLists[i % 2].push_back(units[i]);
}

void ParallelRunner::run(const UnitTask& task, bool forceSequential) const
{
    if (forceSequential || !runsUnitsInParallel()) {
        for (const auto& units : m_unitLists)
            std::for_each(units.begin(), units.end(), std::cref(task));
        return;
    }
    std::list<Phase> phases;
    for (const auto& units : m_unitLists) {
        const auto runUnit = [&](std::size_t i) { task(units[i]); };
        phases.emplace_back(units.size(), runUnit, unitsAtOnce(units.size())).execute();
    }
    for (const Phase& phase : phases)
        phase.applyDeferredEffects();
}

/// A unit's turn is its place in the order of one thread. Units are handed out in waves: a unit's wave follows the
/// waves of all neighbours that it waits for, so whatever a task waits for is already running, and the units of one
/// wave can run side by side.
void ParallelRunner::runKeepingOrder(const UnitTask& task, const Neighbours& neighbours) const
{
    if (!runsUnitsInParallel()) {
        run(task);
        return;
    }
    std::vector<ResourceUnit*> units = m_unitLists[0];
    units.insert(units.end(), m_unitLists[1].begin(), m_unitLists[1].end());
    const std::vector<std::vector<std::size_t>> waitsFor = earlierNeighbours(units, neighbours);

    Progress progress(units.size());
    Phase phase(handoutOrder(waitsFor), [&](std::size_t turn) {
        const auto release = qScopeGuard([&] { progress.markDone(turn); });
        for (const std::size_t before : waitsFor[turn])
            progress.waitFor(before);
        task(units[turn]);
    });
    phase.execute();
    phase.applyDeferredEffects();
}

void ParallelRunner::runSpecies(const std::function<void(Species*)>& task, bool forceSequential) const
{
    forEach(
        m_species.size(), [&](std::size_t i) { task(m_species[i]); },
        forceSequential || m_species.size() < minParallelItems);
}

void ParallelRunner::forEach(std::size_t count, const std::function<void(std::size_t)>& task, bool forceSequential)
{
    if (!isMultithreaded() || forceSequential || inParallelTask() || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            task(i);
        return;
    }
    Phase phase(count, task);
    phase.execute();
    phase.applyDeferredEffects();
}

void ParallelRunner::setThreadCount(int count)
{
    threadCount = count < 1 ? QThread::idealThreadCount() : count;
}

/// The threads that parallel work will take: those of the pool with multithreading, else the calling one alone.
void ParallelRunner::print() const
{
    qDebug() << "Multithreading enabled: " << isMultithreaded()
             << "thread count:" << (isMultithreaded() ? threadCount : 1);
}

bool ParallelRunner::runsUnitsInParallel() const
{
    return isMultithreaded() && !inParallelTask() && m_unitLists.front().size() >= minParallelItems;
}
