#pragma once

#include "CLxMutex.h"
#include "CLxObject.h"
#include "CLxString.h"
#include "CLxThread.h"
#include "CLxTime.h"
#include "ILxSignal.h"
#include "LxCoreDefs.h"

#include <cstdint>
#include <list>

class CLxFile;

// Results a clip export reports, as the event code of its signals.
constexpr unsigned kCutSuccess = 1;
constexpr unsigned kCutFailed = 2;
constexpr unsigned kCutDiskFull = 3;

// One clip export: a time range of a play-list entry written to a file by the engine, polled once a second on
// its own thread. Its receivers hear (task, result, display name, file name).
class CLxDownload : public CLxThread
{
public:
    CLxDownload(const CLxFile& source, const CLxString& folder, unsigned format);
    ~CLxDownload() override;

    // Opens and starts the engine's cut, then the poll thread; the engine's code, -7 when already running.
    // A failed start closes the engine handle and reports nothing: the queue does.
    int Start();
    void Commit(unsigned result);
    const char* FileName() const { return m_fileName.GetBuffer(); }
    const char* DisplayName() const { return m_displayName.GetBuffer(); }

    ILxSignal signalObservers;
    ILxSignal signalQueue;

protected:
    int ThreadProc() override;

private:
    friend class CDownloadManager;
    int QryProgress();
    void CloseEngine();

    CLxString m_url;
    CLxString m_displayName;
    CLxTime m_start;
    CLxTime m_end;
    uint64_t m_length = 0;
    CLxString m_folder;
    CLxString m_fileName;
    unsigned m_format = 0;
    LXHANDLE m_handle = nullptr;
    unsigned m_state = 0;
    int m_error = 0;
    unsigned m_progress = 0;
    uint8_t m_stopCount = 0;
};

// The clip export queue: one task at a time, in the order they were added.
class CDownloadManager : public CLxObject
{
public:
    static CDownloadManager* GetInstance();

    // Queues a task (its listener attached before it can start, so no result goes unheard) and starts the next
    // waiting one; the result of that start, 0 when the task waits, -1 when no task could be made.
    int AddTask(CLxDownload** task, const CLxFile* source, const CLxString& folder, unsigned format,
                CLxObject* receiver = nullptr, LxSignalProc member = nullptr);
    int AttachListener(CLxDownload* task, CLxObject* receiver, LxSignalProc member);
    int DetachListener(CLxDownload* task, CLxObject* receiver, LxSignalProc member);
    // 0 started (or the start's code), -27 when a task runs, -9 when nothing waits.
    int StartNextTask();
    int OnTaskDone(void* sender, unsigned code, void* param1, void* param2);
    // Tasks waiting and running, for the window and tests.
    int WaitingCount();
    int RunningCount();

private:
    CDownloadManager() = default;
    // Frees finished tasks whose thread has ended; never the calling thread's own.
    void ReapFinished();

    std::list<CLxDownload*> m_waiting;
    std::list<CLxDownload*> m_running;
    std::list<CLxDownload*> m_finished;
    CLxMutex m_waitingLock;
    CLxMutex m_runningLock;
    uint8_t maxRunning = 1;
};
