#pragma once

#include "CLxMessage.h"
#include "CLxObject.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// A worker thread with a bounded message queue. ThreadStart runs, on a new thread, OnThreadStart,
// then (when it returned 0) ThreadProc, then OnThreadClose. ThreadStop asks the body to end
// (IsRunning turns false), calls OnThreadStop and waits for the thread, except when called on the
// thread itself. Messages still queued when the thread ends go to OnMessageCancel.
class CLxThread : public CLxObject
{
public:
    // flags is kept for the caller; queueSize bounds the message queue (0: 30).
    CLxThread(const char* name, unsigned flags = 0, unsigned queueSize = 30);
    ~CLxThread() override;

    virtual bool IsRunning() const;
    // 0 started, -1 when already running or the thread cannot be made.
    int ThreadStart();
    // 0; also when the thread was not running.
    int ThreadStop();

    // 0 queued, -1 when the queue is full or msg is null (the caller keeps msg then).
    int PostMessage(CLxMessage* msg);
    // Waits up to ms for a message: 0 with *msg set (the caller deletes it), -1 on time-out or stop.
    int GetMessage(CLxMessage** msg, unsigned ms);

    const char* GetName() const { return m_name.c_str(); }
    unsigned GetFlags() const { return m_flags; }

protected:
    virtual void OnMessageCancel(CLxMessage* msg);
    // Runs on the new thread before the body; non-zero skips the body.
    virtual int OnThreadStart();
    // Runs on the stopping thread after the stop request, before waiting.
    virtual void OnThreadStop();
    // Runs on the thread after the body.
    virtual void OnThreadClose();
    virtual int ThreadProc() = 0;

private:
    void Main();
    void Join();

    std::string m_name;
    unsigned m_flags;
    unsigned m_queueSize;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::mutex m_startLock;
    std::mutex m_queueLock;
    std::condition_variable m_queueCond;
    std::deque<CLxMessage*> m_queue;
};
