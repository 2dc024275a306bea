#include "core/parallel_runner.h"

#include "core/worker_pool.h"

#include <QDebug>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <unordered_map>

namespace {

/// Fewer units in a list, or fewer species, are not worth the threads.
constexpr std::size_t minParallelItems = 4;

int threadCount = QThread::idealThreadCount();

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

} // namespace

/// Numbered tasks that the calling thread and the threads of the pool take one by one.
class ParallelRunner::Phase
{
public:
    Phase(std::size_t count, const std::function<void(std::size_t)>& task) : m_task(task), m_effects(count) {}

    /// Runs all tasks and adds the effects that they deferred to `effects`.
    void execute(Effects& effects)
    {
        const auto threads = static_cast<int>(std::min<std::size_t>(threadCount, m_effects.size()));
        WorkerPool::instance().run([this] { takeTasks(); }, threads);
        if (m_error)
            std::rethrow_exception(m_error);
        for (Effects& ofTask : m_effects)
            std::move(ofTask.begin(), ofTask.end(), std::back_inserter(effects));
    }

private:
    void takeTasks()
    {
        try {
            for (std::size_t i = m_next++; i < m_effects.size(); i = m_next++) {
                s_deferredEffects = &m_effects[i];
                m_task(i);
            }
        } catch (...) {
            m_next = m_effects.size();
            const std::lock_guard lock(m_errorMutex);
            if (!m_error)
                m_error = std::current_exception();
        }
        s_deferredEffects = nullptr;
    }

    const std::function<void(std::size_t)>& m_task;
    std::vector<Effects> m_effects; ///< one queue for each task
    std::atomic<std::size_t> m_next = 0;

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
    const bool inParallel = runsUnitsInParallel() && !forceSequential;
    Effects effects;
    for (const auto& units : m_unitLists) {
        if (inParallel)
            Phase(units.size(), [&](std::size_t i) { task(units[i]); }).execute(effects);
        else
            std::for_each(units.begin(), units.end(), std::cref(task));
    }
    for (const auto& effect : effects)
        effect();
}

/// Tasks are handed out in order, so whatever a task waits for is already running.
void ParallelRunner::runKeepingOrder(const UnitTask& task, const Neighbours& neighbours) const
{
    if (!runsUnitsInParallel()) {
        run(task);
        return;
    }
    std::vector<ResourceUnit*> units = m_unitLists[0];
    units.insert(units.end(), m_unitLists[1].begin(), m_unitLists[1].end());
    std::unordered_map<const ResourceUnit*, std::size_t> turns;
    for (std::size_t turn = 0; turn < units.size(); ++turn)
        turns[units[turn]] = turn;

    Progress progress(units.size());
    forEach(units.size(), [&](std::size_t turn) {
        const auto release = qScopeGuard([&] { progress.markDone(turn); });
        for (const ResourceUnit* neighbour : neighbours(units[turn]))
            if (const auto found = turns.find(neighbour); found != turns.end() && found->second < turn)
                progress.waitFor(found->second);
        task(units[turn]);
    });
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
    Effects effects;
    Phase(count, task).execute(effects);
    for (const auto& effect : effects)
        effect();
}

void ParallelRunner::setThreadCount(int count)
{
    threadCount = count < 1 ? QThread::idealThreadCount() : count;
}

void ParallelRunner::print() const
{
    qDebug() << "Multithreading enabled: " << isMultithreaded() << "thread count:" << QThread::idealThreadCount();
}

bool ParallelRunner::runsUnitsInParallel() const
{
    return isMultithreaded() && !inParallelTask() && m_unitLists.front().size() >= minParallelItems;
}
