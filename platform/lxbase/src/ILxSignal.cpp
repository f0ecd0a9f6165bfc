#include "ILxSignal.h"

#include <algorithm>

struct ILxSignal::Entry {
    CLxObject* receiver;
    LxSignalProc member;
    bool attached;
    // threads inside this receiver's call right now, one element per call
    std::vector<std::thread::id> callers;
};

namespace
{

void EraseOne(std::vector<std::thread::id>& ids, std::thread::id id)
{
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end())
        ids.erase(it);
}

} // namespace

ILxSignal::ILxSignal(unsigned flags) : m_flags(flags) {}

ILxSignal::~ILxSignal()
{
    DetachAll();
}

int ILxSignal::Attach(CLxObject* receiver, LxSignalProc member)
{
    if (!receiver || !member)
        return -1;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& e : m_entries)
        if (e->receiver == receiver && e->member == member)
            return -2;
    m_entries.push_back(std::make_shared<Entry>(Entry{receiver, member, true, {}}));
    return 0;
}

bool ILxSignal::MayProceed(const Entry& entry, std::thread::id self, bool nested) const
{
    for (std::thread::id t : entry.callers) {
        if (t == self)
            continue;
        // that thread waits in Detach itself; waiting for it in turn would never end
        if (nested && std::find(m_waiting.begin(), m_waiting.end(), t) != m_waiting.end())
            continue;
        return false;
    }
    return true;
}

int ILxSignal::Detach(CLxObject* receiver, LxSignalProc member)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_lock);
    auto same = [&](const std::shared_ptr<Entry>& e) { return e->receiver == receiver && e->member == member; };
    int result = 0;
    std::shared_ptr<Entry> entry;
    auto it = std::find_if(m_entries.begin(), m_entries.end(), same);
    if (it != m_entries.end()) {
        entry = *it;
        entry->attached = false;
        m_entries.erase(it);
        if (!entry->callers.empty())
            m_retiring.push_back(entry);
    } else {
        // detached already by another thread whose calls may still run: the caller must not free it yet
        result = -1;
        auto r = std::find_if(m_retiring.begin(), m_retiring.end(), same);
        if (r == m_retiring.end())
            return result;
        entry = *r;
    }
    const bool nested = std::find(m_inCall.begin(), m_inCall.end(), self) != m_inCall.end();
    if (!MayProceed(*entry, self, nested)) {
        m_waiting.push_back(self);
        m_done.notify_all();
        m_done.wait(lock, [&] { return MayProceed(*entry, self, nested); });
        EraseOne(m_waiting, self);
    }
    return result;
}

void ILxSignal::DetachAll()
{
    std::vector<std::shared_ptr<Entry>> entries;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        entries = m_entries;
    }
    for (const auto& e : entries)
        Detach(e->receiver, e->member);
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
            e->callers.push_back(self);
            m_inCall.push_back(self);
        }
        (e->receiver->*(e->member))(sender, code, param1, param2);
        ++called;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            EraseOne(e->callers, self);
            EraseOne(m_inCall, self);
            if (!e->attached && e->callers.empty())
                m_retiring.erase(std::remove(m_retiring.begin(), m_retiring.end(), e), m_retiring.end());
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
