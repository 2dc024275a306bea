#include "core/parallel_runner.h"

#include "core/worker_pool.h"

#include <QDebug>
#include <QThread>

#include <atomic>
#include <exception>
#include <mutex>

namespace {

/// Fewer units in a list, or fewer species, are not worth the threads.
constexpr std::size_t minParallelItems = 4;

int threadCount = QThread::idealThreadCount();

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
    m_unitLists = UnitGroups(2);
    for (std::size_t i = 0; i < units.size(); ++i)
        m_unitLists[i % 2].push_back(units[i]);
}

void ParallelRunner::run(const UnitTask& task, bool forceSequential) const
{
    if (runsUnitsInParallel() && !forceSequential) {
        runInParallel(task, m_unitLists);
        return;
    }
    for (const auto& list : m_unitLists)
        std::for_each(list.begin(), list.end(), std::cref(task));
}

void ParallelRunner::runGroups(const UnitTask& task, const UnitGroups& groups) const
{
    if (runsUnitsInParallel())
        runInParallel(task, groups);
    else
        run(task);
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

void ParallelRunner::runInParallel(const UnitTask& task, const UnitGroups& groups)
{
    Effects effects;
    for (const auto& units : groups)
        Phase(units.size(), [&](std::size_t i) { task(units[i]); }).execute(effects);
    for (const auto& effect : effects)
        effect();
}
