#pragma once

#include "CLxObject.h"
#include "CLxTimeout.h"
#include "LxCoreDefs.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CLxFileDescList;

// The one vocabulary of the record download queue. A task is Queued when added and becomes Waiting once the
// queue shows it; the first one started by the page is Started until shown, then Running. A download that ends
// written is Done; one that was refused, ended with an error, stalled or was stopped is Failed, with its reason.
enum DownloadTaskState {
    Waiting = 0,
    Running = 1,
    Done = 2,
    Failed = 3,
    Queued = 4,
    Started = 5,
};

// Why a task ended Failed.
enum DownloadFailure {
    NoFailure = 0,
    FailRefused,   // the engine would not open or start it
    FailWrite,     // the engine ended it with an error
    FailDiskFull,  // the target disk is full
    FailStalled,   // no byte written for too long: stopped
    FailStopped,   // stopped by the operator
    FailNoReplace, // the folder's file system cannot add the file without replacing one: nothing written
};

// One queued download: descriptors the engine copies into one local file named saveName.
struct DownloadRecTask {
    // Fixed when the task is added; a target and key not given then are fixed by the first start that gives them.
    // The format decides both the name and what is written: a target's "format=" counts only when the task is added
    // without a format.
    int32_t id = 0;
    int32_t deviceId = -1;
    int32_t channel = -1;
    CLxFileDescList* files = nullptr;
    int32_t format = -1;
    int32_t nameMode = -1;
    std::string saveName;
    std::string target;
    std::string key; // a device key change reaches it, under the run lock
    // Under the manager's run lock (see m_runLock).
    int32_t state = Waiting;
    LXHANDLE handle = nullptr;
    int32_t failure = NoFailure;
    int32_t writeError = 0; // the errno of a write that failed (FailWrite, FailDiskFull), 0 when not known
    // The name of the file written, once Done: saveName, or the next free name when a file had that one.
    std::string writtenName;
    // GUI thread only: what the queue dialog draws, and the progress readings.
    bool shown = false;
    bool failureTold = false;
    int32_t timerId = 0;
    bool orderButtons = false;
    uint64_t doneBytes = 0;
    int32_t percent = 0;
    bool trackBytes = true;
    // The bytes written at the last tick that saw them grow, and when (milliseconds of the manager's clock; 0 before
    // the first reading of the download watched).
    LXHANDLE watched = nullptr;
    uint64_t lastBytes = 0;
    uint64_t lastWriteMs = 0;
};

// What the queue shows of one task, read under the run lock.
struct DownloadTaskView {
    int id = 0;
    int state = -1;
    int failure = NoFailure;
    int writeError = 0;
    int format = -1;
    bool shown = false;
    bool open = false; // an engine download is open for it (running, ended, or opened ahead)
    std::string name;
    std::string written; // the file written, once done
};

// What one tick of a running task decides.
struct DownloadTickVerdict {
    enum Outcome {
        Progress,  // still cutting: show the progress
        NoReading, // the engine gave no reading: nothing changes
        Refused,   // the task runs without an engine download: it failed
        Ended,     // the cut ended; its state says whether the file was written
        Stalled,   // no byte written for too long: stopped, its file removed, failed
    };
    Outcome outcome = Progress;
    int32_t state = Running;    // the task's state after the tick
    bool notifyFailure = false; // the operator is told the download failed
    bool startNext = false;     // the next waiting task starts
};

// One tick as the dialog draws it: the verdict and the reading.
struct DownloadTickReport {
    DownloadTickVerdict verdict;
    int percent = 0;
    unsigned bitrate = 0;
    uint64_t doneBytes = 0;
    uint64_t totalBytes = 0;
    uint64_t secondsLeft = 0;
    int format = -1;
};

using DownloadTaskList = QList<DownloadRecTask*>;
using TaskMap = std::map<int, std::map<int, DownloadTaskList>>;

// Keeper of the record downloads: queues tasks, names their files, and runs the shown tasks back to back in list
// order, one at a time. The GUI thread adds, reorders, removes and reads tasks; the engine's thread, the moment a
// download ends, ends its task and starts the next (OnStream). Every engine handle it opens it also closes, once,
// on the GUI thread.
class DownloadRecManager : public CLxObject
{
public:
    static DownloadRecManager* GetInstance();
    static void DestroyInstance();

    // The target and key, when given, are the task's for good.
    int AddTask(CLxFileDescList* list, int deviceId, int channel, int format, int nameMode,
                const char* target = nullptr, const char* key = nullptr);
    int StartDown(long deviceId, unsigned channel, const char* target, const char* key, const char* name);
    // Stops the named task's download, removing what it wrote; the task stays, Failed as stopped.
    int StopDown(long deviceId, unsigned channel, const char* name);
    int GetProgress(long deviceId, unsigned channel, unsigned* flags, int* percent, unsigned* bitrate,
                    uint64_t* doneBytes, uint64_t* totalBytes, uint64_t* secondsLeft, const char* name);
    int GetTaskFormat(long deviceId, unsigned channel, const char* name);
    const DownloadRecTask* FindTask(long deviceId, unsigned channel, const char* name);
    // Takes the task out of the list; a download of it that has begun is stopped and the file it was writing
    // removed. A finished task's file stays when keepWritten says so (the operator saw it written).
    int RemoveTask(long deviceId, unsigned channel, const char* name);
    int RemoveTaskById(int id, bool keepWritten = true);
    // The list's order and the tasks' fixed facts; a task's state is read through View.
    const DownloadTaskList* GetTaskList(long deviceId, unsigned channel) const;
    const TaskMap& GetTaskMap() const { return m_tasks; }
    // A task that runs or was started counts: the queue runs one download at a time.
    bool IsAnyTaskRunning() const;
    bool IsDownloading() const;
    int IsChannelDownloading(unsigned channelObjectId);
    int ClearTasks();
    // Engine handles held by tasks now.
    int OpenHandleCount() const;

    // The queue shows the tasks not shown yet: their target and key are fixed if they had none, Queued ones wait,
    // a Started one runs, and the next one starts if nothing runs. Their ids, in list order.
    std::vector<int> ShowQueued(const char* target, const char* key);
    DownloadTaskView View(int id) const;
    // Every task, in list order.
    std::vector<DownloadTaskView> Views() const;
    // Moves the task to list position `to`; its contents stay its own.
    bool MoveTask(int id, int to);
    // The device's first task takes the key.
    void SetDeviceKey(int deviceId, const std::string& key);
    // Full path of the task's file, native separators; empty when its target names no folder.
    QString FilePath(int id) const;
    // The task with that dialog timer; 0 when none.
    int TaskOfTimer(int timerId) const;
    // GUI-thread fields of a task the dialog keeps: its row timer and whether its failure was told.
    DownloadRecTask* DialogFields(int id);

    // Opens the download of the task that starts next, so that it starts the moment the running one ends; any
    // other one opened ahead is closed. Called whenever the order may have changed.
    void PrepareNext();
    // The task whose download is opened ahead; empty when none.
    std::string PreparedTask() const;

    // Whole-queue progress in percent over every task; 0 when no task contributes a size.
    int WholeProgress() const;
    static int WholeProgress(const TaskMap& tasks);

    // Turns one engine reading (flags f, percentage p, bytes n, bit rate b) into the outputs and the task's counters.
    static void ApplyProgress(DownloadRecTask* task, unsigned f, unsigned p, uint64_t n, uint64_t b, unsigned* flags,
                              int* percent, unsigned* bitrate, uint64_t* doneBytes, uint64_t* totalBytes,
                              uint64_t* secondsLeft);

    int OnStream(void* sender, unsigned code, void* param1, void* param2);

    // The rule of one tick of a running task, from the engine's reading: hasHandle, the engine download is open;
    // result, the reading's code; flags, its state bits; quietMs, how long no byte has been written. A download
    // that writes is never stalled, however slowly its percentage moves.
    static DownloadTickVerdict DecideTick(bool hasHandle, int result, unsigned flags, uint64_t quietMs,
                                          uint64_t stallMs);
    // How long the task has written nothing, from its bytes now, at nowMs; a first reading or a grown count starts
    // the quiet time again.
    static uint64_t QuietMs(DownloadRecTask* task, uint64_t bytes, uint64_t nowMs);
    // Reads the task if it runs, applies the rule with the stall time of the settings and reports what the dialog
    // draws; NoReading with the task's state (-1 for none) for a task not running.
    DownloadTickReport Tick(int id);
    // The clock ticks are timed with (milliseconds); an empty one goes back to the monotonic clock. Tests drive it.
    void SetClock(CLxTimeout::Clock clock) { m_clock = std::move(clock); }
    // Heard on the GUI thread after a download ended on the engine's side; one listener, whose owner clears it.
    void SetEndListener(const void* owner, std::function<void()> listener);
    void ClearEndListener(const void* owner);

private:
    DownloadRecManager();
    ~DownloadRecManager() override;

    DownloadTaskList* List();
    const DownloadTaskList* List() const;
    DownloadRecTask* Named(const char* name) const;
    DownloadRecTask* ById(int id) const;
    static void Release(DownloadRecTask* task);
    static bool IsRunning(const DownloadRecTask* task);
    // Stops and closes an engine download taken from a task; keepFile keeps a finished file, otherwise what the
    // download wrote is removed.
    void CloseDownload(LXHANDLE handle, bool keepFile);
    // Closes the downloads of ended tasks.
    void Reap();
    // The queued call by which an engine's end reaches the GUI thread.
    void OnEngineEnded();
    // Ends a running task as Failed for that reason, its download stopped and what it wrote removed, and starts the
    // next; false when it no longer ran.
    bool EndByGui(DownloadRecTask* task, int failure);
    static DownloadTaskView ViewLocked(const DownloadRecTask* task);

    // Run lock held for these.
    void FixTargetLocked(DownloadRecTask* task, const char* target, const char* key);
    LXHANDLE OpenLocked(const DownloadRecTask* task, int* result);
    bool StartLocked(DownloadRecTask* task, int runningState);
    void EndLocked(DownloadRecTask* task, int result);
    void StartNextLocked();

    TaskMap m_tasks;
    int m_nextId = 1;
    // The run lock. It guards the list's order, and of each task its state, handle, failure, target and key: the
    // GUI thread changes them only under it, and reads them under it (View). An engine thread takes it in OnStream,
    // to end the task whose download ended and start the next. Nothing that waits for an export thread
    // (LxDownloadStop, LxDownloadDiscard, LxDownloadClose, LxDownloadDetachStream) is called under it, since an
    // export thread ends by calling OnStream: handles are taken out under it and closed after.
    mutable std::mutex m_runLock;
    // Folders whose leftovers were removed, under the run lock.
    std::set<QString> m_sweptFolders;
    // Lives on the GUI thread: the engine's end events are handed over there.
    std::unique_ptr<QObject> m_gui;
    const void* m_endOwner = nullptr;
    std::function<void()> m_onEnded;
    CLxTimeout::Clock m_clock;
};
