/*
 * Lets the calling thread and detached workers run the same job together. Under m_mutex, run()
 * opens places and each worker in serve() takes one before it starts.
 */
#include "core/worker_pool.h"

#include <thread>

WorkerPool& WorkerPool::instance()
{
    static WorkerPool* const pool = new WorkerPool; // never destroyed, since its threads never end
    return *pool;
}

void WorkerPool::run(const std::function<void()>& job, int threads)
{
    const std::lock_guard turn(m_callerMutex);
    std::unique_lock lock(m_mutex);
    for (; m_workers < threads - 1; ++m_workers)
        std::thread(&WorkerPool::serve, this).detach();
    m_job = &job;
    m_openPlaces = threads - 1;
    lock.unlock();
    m_jobOffered.notify_all();

    job();

    lock.lock();
    // Closes the places not taken: a worker that wakes later goes back to waiting and cannot reach
    // m_job, which may be gone after the return.
    m_openPlaces = 0;
    m_workerDone.wait(lock, [this] { return m_busyWorkers == 0; });
}

void WorkerPool::serve()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_jobOffered.wait(lock, [this] { return m_openPlaces > 0; });
        --m_openPlaces;
        ++m_busyWorkers;
        lock.unlock();
        (*m_job)();
        lock.lock();
        if (--m_busyWorkers == 0)
            m_workerDone.notify_one();
    }
}
