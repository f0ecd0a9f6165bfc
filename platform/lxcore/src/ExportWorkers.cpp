#include "ExportWorkers.h"

namespace lxcore
{

namespace
{
thread_local bool t_isWorker = false;
} // namespace

ExportWorkers& ExportWorkers::Instance()
{
    // Never destroyed: its threads may still run an export while the process ends, and every export ends itself.
    static ExportWorkers* workers = new ExportWorkers;
    return *workers;
}

void ExportWorkers::Post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lk(m_lock);
    m_jobs.push_back(std::move(job));
    // A worker posting from its job's last step frees itself right after, so it counts as free.
    const int free = m_waiting + (t_isWorker ? 1 : 0);
    if (free >= int(m_jobs.size())) {
        m_wake.notify_one();
        return;
    }
    m_threads.emplace_back([this] { Loop(); });
}

void ExportWorkers::Loop()
{
    t_isWorker = true;
    std::unique_lock<std::mutex> lk(m_lock);
    for (;;) {
        ++m_waiting;
        m_wake.wait(lk, [this] { return !m_jobs.empty(); });
        --m_waiting;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lk.unlock();
        job();
        job = nullptr;
        lk.lock();
    }
}

} // namespace lxcore
