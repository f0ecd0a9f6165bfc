#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lxcore
{

// Threads that run clip exports. A thread that has ended its job waits for the next one instead of ending, so
// a queue of short exports does not pay a thread's start for each. There are never more threads than exports
// that ran at once, plus one.
class ExportWorkers
{
public:
    static ExportWorkers& Instance();

    // Runs the job on a waiting thread, or on a new one when none waits. A job posted by a job that is about to
    // return is taken by that job's thread as soon as it is free.
    void Post(std::function<void()> job);

private:
    ExportWorkers() = default;
    void Loop();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    int m_waiting = 0;
};

} // namespace lxcore
