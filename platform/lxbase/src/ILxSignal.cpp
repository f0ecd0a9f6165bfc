/*
 * Calls each attached receiver and member-function pair from Commit, on whatever thread commits.
 * m_lock guards m_entries, m_calls and m_waiting. Commit copies the list and releases the lock
 * around each call, logging it in m_calls, so a receiver may attach or detach inside its own call.
 * Detach clears an entry's shared attached flag, which stops copies Commit already holds, then
 * waits on m_done for calls on other threads.
 */
#include "ILxSignal.h"

#include <algorithm>

// Held by shared_ptr so that a Commit's copy of the list keeps an entry alive after it is erased;
// attached tells that copy whether it may still call.
struct ILxSignal::Entry {
    CLxObject* receiver;
    LxSignalProc member;
    bool attached;
};

ILxSignal::ILxSignal(unsigned flags) : m_flags(flags) {}

ILxSignal::~ILxSignal()
{
    DetachAll();
}

// -1 for a null receiver or member, -2 when the same pair is already attached.
int ILxSignal::Attach(CLxObject* receiver, LxSignalProc member)
{
    if (!receiver || !member)
        return -1;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& e : m_entries)
        if (e->receiver == receiver && e->member == member)
            return -2;
    m_entries.push_back(std::make_shared<Entry>(Entry{receiver, member, true}));
    return 0;
}

bool ILxSignal::InCall(std::thread::id thread) const
{
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.thread == thread; });
}

// Waits until no call blocks, holding the lock on entry and on return. With a null receiver every
// call blocks, otherwise only calls of that pair. Calls on this thread never block, since a Detach
// from inside a call would otherwise wait on itself.
void ILxSignal::WaitForCalls(std::unique_lock<std::mutex>& lock, CLxObject* receiver, LxSignalProc member)
{
    const std::thread::id self = std::this_thread::get_id();
    const bool nested = InCall(self);
    auto blocking = [&](const Call& c) {
        if (receiver && (c.receiver != receiver || c.member != member))
            return false;
        if (c.thread == self)
            return false;
        // that thread is stuck in a Detach inside its own call; waiting for it could close a cycle
        return !(nested && std::find(m_waiting.begin(), m_waiting.end(), c.thread) != m_waiting.end());
    };
    auto idle = [&] { return std::none_of(m_calls.begin(), m_calls.end(), blocking); };
    if (idle())
        return;
    if (nested) {
        m_waiting.push_back(self);
        // Detaches inside calls that wait for this thread's call may pass it now
        m_done.notify_all();
    }
    m_done.wait(lock, idle);
    if (nested)
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), self));
}

int ILxSignal::Detach(CLxObject* receiver, LxSignalProc member)
{
    std::unique_lock<std::mutex> lock(m_lock);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const std::shared_ptr<Entry>& e) {
        return e->receiver == receiver && e->member == member;
    });
    int result = -1;
    if (it != m_entries.end()) {
        (*it)->attached = false;
        m_entries.erase(it);
        result = 0;
    }
    // also when the pair had left already: a call of it may still run on another thread
    if (receiver)
        WaitForCalls(lock, receiver, member);
    return result;
}

void ILxSignal::DetachAll()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (const auto& e : m_entries)
        e->attached = false;
    m_entries.clear();
    WaitForCalls(lock, nullptr, nullptr);
}

int ILxSignal::Commit(void* sender, unsigned code, void* param1, void* param2)
{
    const std::thread::id self = std::this_thread::get_id();
    std::vector<std::shared_ptr<Entry>> entries;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        entries = m_entries;
    }
    int called = 0;
    for (const auto& e : entries) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!e->attached)
                continue;
            m_calls.push_back(Call{e->receiver, e->member, self});
        }
        (e->receiver->*(e->member))(sender, code, param1, param2);
        ++called;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // calls of the same pair on the same thread are alike, so any one of them may go
            m_calls.erase(std::find_if(m_calls.begin(), m_calls.end(), [&](const Call& c) {
                return c.receiver == e->receiver && c.member == e->member && c.thread == self;
            }));
        }
        m_done.notify_all();
    }
    return called;
}

int ILxSignal::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_entries.size());
}
