#pragma once

#include "CLxObject.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A signal hub: receivers attach a (object, member) pair and Commit calls each of them at once on
// the committing thread. Safe from any thread. A receiver may detach itself or another receiver
// during Commit. Detach waits until calls of that pair running on other threads have returned,
// so the caller may delete the receiver afterwards. The one exception avoids a deadlock: a Detach
// made inside a call does not wait for calls whose thread is itself blocked in such a Detach (two
// receivers detaching each other at the same time would otherwise wait for ever).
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
    // on another thread (but see the exception above).
    int Detach(CLxObject* receiver, LxSignalProc member);
    template <class T> int Detach(T* receiver, int (T::*member)(void*, unsigned, void*, void*))
    {
        return Detach(static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
    }
    // Detaches every pair and waits for every call running on another thread (same exception).
    void DetachAll();

    // Calls every attached receiver in attach order; returns how many were called.
    int Commit(void* sender, unsigned code, void* param1, void* param2);

    int GetCount() const;
    unsigned GetFlags() const { return m_flags; }

private:
    struct Entry;
    // a receiver's call running now
    struct Call {
        CLxObject* receiver;
        LxSignalProc member;
        std::thread::id thread;
    };
    bool InCall(std::thread::id thread) const;
    // waits until no call of the pair (of any pair for a null receiver) runs on another thread
    void WaitForCalls(std::unique_lock<std::mutex>& lock, CLxObject* receiver, LxSignalProc member);

    mutable std::mutex m_lock;
    std::condition_variable m_done;
    std::vector<std::shared_ptr<Entry>> m_entries;
    std::vector<Call> m_calls;
    // threads blocked in a Detach made inside a call
    std::vector<std::thread::id> m_waiting;
    unsigned m_flags;
};
