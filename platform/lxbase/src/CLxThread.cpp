/*
 * Runs a worker thread whose body is the virtual ThreadProc, bracketed by OnThreadStart and
 * OnThreadClose, and feeds it through a bounded message queue guarded by m_queueLock. ThreadStart
 * and ThreadStop serialize on m_startLock and share the atomic m_running flag, which GetMessage
 * also watches so a waiting worker wakes on stop. Messages still queued when the body ends go to
 * OnMessageCancel, which deletes them by default.
 */
#include "CLxThread.h"

#include <pthread.h>

#include <chrono>

// A queue size of 0 means 30 messages.
CLxThread::CLxThread(const char* name, unsigned flags, unsigned queueSize)
    : m_name(name ? name : ""), m_flags(flags), m_queueSize(queueSize ? queueSize : 30)
{
}

CLxThread::~CLxThread()
{
    ThreadStop();
    Join();
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (CLxMessage* msg : m_queue)
        delete msg;
    m_queue.clear();
}

bool CLxThread::IsRunning() const
{
    return m_running.load();
}

int CLxThread::ThreadStart()
{
    std::lock_guard<std::mutex> lock(m_startLock);
    if (m_running.load())
        return -1;
    // Reaps a previous worker whose body has already finished before a new one replaces m_thread.
    Join();
    // Set before the thread exists so the new body does not see itself stopped; reverted if
    // creating the thread throws.
    m_running = true;
    try {
        m_thread = std::thread(&CLxThread::Main, this);
    } catch (...) {
        m_running = false;
        return -1;
    }
    return 0;
}

int CLxThread::ThreadStop()
{
    std::thread worker;
    bool wasRunning;
    {
        std::lock_guard<std::mutex> lock(m_startLock);
        wasRunning = m_running.exchange(false);
        // When the worker stops itself, m_thread stays here and the later Join detaches it rather
        // than joining itself.
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            worker = std::move(m_thread);
    }
    {
        // under the queue lock so that a GetMessage about to wait sees the stop
        std::lock_guard<std::mutex> lock(m_queueLock);
    }
    m_queueCond.notify_all();
    // OnThreadStop runs only for the call that switched the flag off, so concurrent stops fire it
    // once.
    if (wasRunning)
        OnThreadStop();
    // the lock is not held here: the body may still call ThreadStop itself while we wait
    if (worker.joinable())
        worker.join();
    return 0;
}

void CLxThread::Join()
{
    if (!m_thread.joinable())
        return;
    // stopped from its own thread: nobody else waits for it, so let it finish alone
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void CLxThread::Main()
{
    // Linux thread names hold at most 15 characters plus the terminator, hence the cut.
    if (!m_name.empty())
        pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    // A nonzero OnThreadStart skips the body, but OnThreadClose and message cancelling still run.
    if (OnThreadStart() == 0)
        ThreadProc();
    m_running = false;
    OnThreadClose();
    std::deque<CLxMessage*> left;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        left.swap(m_queue);
    }
    for (CLxMessage* msg : left)
        OnMessageCancel(msg);
}

// Ownership of msg passes to the queue only when 0 is returned; on a full queue the caller still
// owns it.
int CLxThread::PostMessage(CLxMessage* msg)
{
    if (!msg)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_queue.size() >= m_queueSize)
            return -1;
        m_queue.push_back(msg);
    }
    m_queueCond.notify_one();
    return 0;
}

int CLxThread::GetMessage(CLxMessage** msg, unsigned ms)
{
    if (!msg)
        return -1;
    *msg = nullptr;
    std::unique_lock<std::mutex> lock(m_queueLock);
    m_queueCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_queue.empty() || !m_running.load(); });
    // Returns -1 after ms without a message, or at once when stopped with nothing queued; messages
    // still queued are handed out even after a stop.
    if (m_queue.empty())
        return -1;
    *msg = m_queue.front();
    m_queue.pop_front();
    return 0;
}

void CLxThread::OnMessageCancel(CLxMessage* msg)
{
    delete msg;
}

int CLxThread::OnThreadStart()
{
    return 0;
}

void CLxThread::OnThreadStop() {}

void CLxThread::OnThreadClose() {}
