#pragma once

#include "CLxObject.h"
#include "CLxString.h"
#include "CLxThread.h"
#include "CLxTime.h"
#include "ILxSignal.h"
#include "LxCoreDefs.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CLxFile;

// Results a clip export reports, as the event code of its signals.
constexpr unsigned kCutSuccess = 1;
constexpr unsigned kCutFailed = 2;
constexpr unsigned kCutDiskFull = 3;
// The target's file system cannot add the clip without replacing a file: nothing was written.
constexpr unsigned kCutNoReplace = 4;
// Not written for a reason the operator can act on (read-only, no permission, name too long): this plus the errno.
constexpr unsigned kCutWriteFailed = 0x100;

// One clip export: a time range of a play-list entry written to a file by the engine, watched on its own thread,
// which the engine wakes when the cut ends (and which also looks once a second). Its thread commits only
// signalQueue, with (task, result); the queue then hands the result to the GUI thread, where signalObservers hear
// (task, result, display name, file name).
class CLxDownload : public CLxThread
{
public:
    CLxDownload(const CLxFile& source, const CLxString& folder, unsigned format);
    ~CLxDownload() override;

    // Opens and starts the engine's cut, then the watch thread; the engine's code, -7 when already running.
    // A failed start closes the engine handle and reports nothing: the queue does.
    int Start();
    // Tells the observers; GUI thread.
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
    // The engine's thread: the cut has ended, the watch looks now.
    int OnEngineEnd(void* sender, unsigned code, void* param1, void* param2);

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
};

// The clip export queue: at most a few tasks at a time (one unless set otherwise), in the order they were
// added. Everything but OnTaskDone runs on the GUI thread, which alone starts tasks, hears their results and
// frees them; a task's thread only posts its result there.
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
    // Takes the listener off every task, waiting or running: a window going away calls it.
    void DetachListenerEverywhere(CLxObject* receiver, LxSignalProc member);
    // 0 started (or the start's code), LXERR_QUEUEFULL when every slot runs a task, LXERR_NOSOURCE when nothing waits.
    int StartNextTask();
    // On the finishing task's thread: hands a copy of the result to the GUI thread and touches nothing else.
    int OnTaskDone(void* sender, unsigned code, void* param1, void* param2);
    // Tasks waiting and running.
    int WaitingCount() const { return int(m_waiting.size()); }
    int RunningCount() const { return int(m_running.size()); }
    // How many tasks may run at once (at least 1).
    void SetMaxRunning(int count);

private:
    CDownloadManager();
    // GUI thread: takes the results handed over so far.
    void TakeResults();
    // GUI thread: the task's result is in; it leaves the queue, its listeners hear it, the next one starts.
    void Finish(CLxDownload* task, unsigned result);

    // Lives on the GUI thread: the queued calls from tasks' threads run there.
    std::unique_ptr<QObject> m_gui;
    // Results posted by tasks' threads and not yet taken: (task, result), copies under the lock.
    std::mutex m_resultLock;
    std::vector<std::pair<CLxDownload*, unsigned>> m_results;
    std::deque<std::unique_ptr<CLxDownload>> m_waiting;
    std::vector<std::unique_ptr<CLxDownload>> m_running;
    int m_maxRunning = 1;
};
