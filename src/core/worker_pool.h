#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

/// The threads behind ParallelRunner. They are started when first needed and then wait for work until the process
/// ends. Unlike Qt's pool this one uses only locks that ThreadSanitizer can see.
class WorkerPool
{
public:
    static WorkerPool& instance();

    /// Runs `job` on up to `threads` threads at once, the calling one among them, and returns when all are done. A
    /// worker that is not awake by the time the caller is through stays out. The job must not throw.
    void run(const std::function<void()>& job, int threads);

private:
    WorkerPool() = default;
    [[noreturn]] void serve();

    std::mutex m_callerMutex; ///< one job at a time

    std::mutex m_mutex;
    std::condition_variable m_jobOffered;
    std::condition_variable m_workerDone;
    const std::function<void()>* m_job = nullptr;
    int m_workers = 0;
    int m_openPlaces = 0; ///< how many more workers may join the job
    int m_busyWorkers = 0;
};
