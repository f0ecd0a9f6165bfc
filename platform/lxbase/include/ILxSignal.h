#pragma once

#include "CLxObject.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A signal hub: receivers attach a (object, member) pair and Commit calls each of them at once on
// the committing thread. Safe from any thread. A receiver may detach itself or another receiver
// during Commit. Detach waits until calls of that receiver running on other threads have
// returned, so the caller may delete the receiver afterwards; the one exception avoids a
// deadlock: when two receivers detach each other from inside their own calls at the same time,
// the second Detach does not wait for the first.
class ILxSignal
{
public:
    explicit ILxSignal(unsigned flags = 0);
    ~ILxSignal();
    ILxSignal(const ILxSignal&) = delete;
    ILxSignal& operator=(const ILxSignal&) = delete;

    // 0 attached, -1 for a null receiver or member, -2 when the pair is attached already.
    int Attach(CLxObject* receiver, LxSignalProc member);
    template <class T> int Attach(T* receiver, int (T::*member)(void*, unsigned, void*, void*))
    {
        return Attach(static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
    }
    // 0 detached, -1 when the pair is not attached. Either way, on return no call of the pair runs
    // on another thread (unless that would deadlock, see above).
    int Detach(CLxObject* receiver, LxSignalProc member);
    template <class T> int Detach(T* receiver, int (T::*member)(void*, unsigned, void*, void*))
    {
        return Detach(static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
    }
    void DetachAll();

    // Calls every attached receiver in attach order; returns how many were called.
    int Commit(void* sender, unsigned code, void* param1, void* param2);

    int GetCount() const;
    unsigned GetFlags() const { return m_flags; }

private:
    struct Entry;
    bool MayProceed(const Entry& entry, std::thread::id self, bool nested) const;

    mutable std::mutex m_lock;
    std::condition_variable m_done;
    std::vector<std::shared_ptr<Entry>> m_entries;
    // detached while calls of them were still running
    std::vector<std::shared_ptr<Entry>> m_retiring;
    std::vector<std::thread::id> m_inCall;
    std::vector<std::thread::id> m_waiting;
    unsigned m_flags;
};
