#pragma once

#include "CLxObject.h"
#include "LxCoreDefs.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CLxFileDescList;

// The one vocabulary of the record download queue. A task is Queued when added and becomes Waiting once the
// queue shows it; the first one started by the page is Started until shown, then Running. A row draws its task's
// state: Waiting, Running, or ended (Done and Failed alike).
enum DownloadTaskState {
    Waiting = 0,
    Running = 1,
    Done = 2,
    Failed = 3,
    Queued = 4,
    Started = 5,
};

// One queued download: descriptors the engine copies into one local file named saveName.
struct DownloadRecTask {
    int32_t deviceId = -1;
    int32_t channel = -1;
    CLxFileDescList* files = nullptr;
    int32_t state = Waiting;
    LXHANDLE handle = nullptr;
    int32_t format = -1;
    int32_t timerId = 0;
    bool orderButtons = false;
    std::string saveName;
    int32_t nameMode = -1;
    uint64_t doneBytes = 0;
    int32_t percent = 0;
    bool trackBytes = true;
    // Where the queue writes the file and the device's key, as the page handed them over.
    std::string target;
    std::string key;
    // The percentage at the last tick and how many ticks it has not moved.
    int32_t lastPercent = 0;
    int32_t sameTicks = 0;
};

// What one tick of a running task decides.
struct DownloadTickVerdict {
    enum Outcome {
        Progress,  // still cutting: show the progress
        NoReading, // the engine gave no reading: nothing changes
        Refused,   // the engine refused the task when it was started: it failed
        Ended,     // the cut ended and was closed; its state says whether the file was written
        Stalled,   // no new percentage for too long: stopped, its row leaves
    };
    Outcome outcome = Progress;
    int32_t state = Running;    // the task's state after the tick
    bool notifyFailure = false; // the operator is told the download failed
    bool startNext = false;     // the next waiting task starts
};

// One tick as the dialog draws it: the verdict, the reading, and the tasks whose state changed.
struct DownloadTickReport {
    DownloadTickVerdict verdict;
    int percent = 0;
    unsigned bitrate = 0;
    uint64_t doneBytes = 0;
    uint64_t totalBytes = 0;
    uint64_t secondsLeft = 0;
    int format = -1;
    // Tasks the queue started after this one, in order, and how many of them the engine refused.
    std::vector<std::string> started;
    int refused = 0;
};

using DownloadTaskList = QList<DownloadRecTask*>;
using TaskMap = std::map<int, std::map<int, DownloadTaskList>>;

// Keeper of the record downloads: queues tasks, names their files, starts, reads and stops their engine
// downloads, and decides each tick of the queue. Every engine handle it opens it also stops and closes, once.
// GUI thread only, except OnStream, which the engine calls on its thread: it starts the download the GUI thread
// opened ahead for the task after the running one, and posts the end to the GUI thread, which decides the rest.
class DownloadRecManager : public CLxObject
{
public:
    static DownloadRecManager* GetInstance();
    static void DestroyInstance();

    int AddTask(CLxFileDescList* list, int deviceId, int channel, int format, int nameMode);
    int StartDown(long deviceId, unsigned channel, const char* target, const char* key, const char* name);
    int StopDown(long deviceId, unsigned channel, const char* name);
    int GetProgress(long deviceId, unsigned channel, unsigned* flags, int* percent, unsigned* bitrate,
                    uint64_t* doneBytes, uint64_t* totalBytes, uint64_t* secondsLeft, const char* name);
    int GetTaskFormat(long deviceId, unsigned channel, const char* name);
    DownloadRecTask* FindTask(long deviceId, unsigned channel, const char* name);
    int RemoveTask(long deviceId, unsigned channel, const char* name);
    DownloadTaskList* GetTaskList(long deviceId, unsigned channel);
    TaskMap& GetTaskMap() { return m_tasks; }
    // A task that runs or was started counts: the queue runs one download at a time.
    bool IsAnyTaskRunning() const;
    bool IsDownloading() const;
    int IsChannelDownloading(unsigned channelObjectId);
    int ClearTasks();
    // Engine handles held by tasks now.
    int OpenHandleCount() const;
    // Opens the download of the task that comes after the running one, so that the engine starts it the moment
    // the running one ends; any other one opened ahead is closed. Called whenever the order may have changed.
    void PrepareNext();
    // The task whose download is opened ahead, and whether the engine has started it; empty when none.
    std::string PreparedTask(bool* started = nullptr);

    // Whole-queue progress in percent over every task of the map; 0 when no task contributes a size.
    static int WholeProgress(const TaskMap& tasks);

    // Turns one engine reading (flags f, percentage p, bytes n, bit rate b) into the outputs and the task's counters.
    static void ApplyProgress(DownloadRecTask* task, unsigned f, unsigned p, uint64_t n, uint64_t b, unsigned* flags,
                              int* percent, unsigned* bitrate, uint64_t* doneBytes, uint64_t* totalBytes,
                              uint64_t* secondsLeft);

    int OnStream(void* sender, unsigned code, void* param1, void* param2);

    // The rule of one tick of a running task, from the engine's reading: hasHandle, the engine download is open;
    // result, the reading's code; flags, its state bits; sameTicks, ticks so far without a new percentage.
    static DownloadTickVerdict DecideTick(bool hasHandle, int result, unsigned flags, int sameTicks, int stallTicks);
    // Reads the named running task, applies the rule (closing an ended download, starting the next waiting task)
    // and reports what the dialog draws. NoReading with state -1 for a task not running.
    DownloadTickReport Tick(const char* name, int stallTicks);
    // Starts the first Waiting task from list position `from` on; a task the engine refuses is marked Failed and
    // the next one is tried. The names of the tasks tried go to `started`; the count of refused ones is returned.
    int StartNextWaiting(int from, std::vector<std::string>* started);
    // Heard on the GUI thread with a task's name as soon as its engine download ends; one listener, whose
    // owner clears it.
    void SetEndListener(const void* owner, std::function<void(const std::string&)> listener);
    void ClearEndListener(const void* owner);

private:
    DownloadRecManager();
    ~DownloadRecManager() override;

    DownloadTaskList* List();
    const DownloadTaskList* List() const;
    DownloadRecTask* Named(const char* name);
    // Stops and closes the task's engine download; 0, or the engine's code (the handle is then kept).
    int CloseHandle(DownloadRecTask* task);
    static void Release(DownloadRecTask* task);

    // GUI thread: takes the ended downloads handed over so far.
    void TakeEnded();
    // GUI thread: a download's engine ended.
    void OnEngineEnded(LXHANDLE handle);
    // Opens the task's engine download and attaches to it, without starting it; nullptr when the engine refuses.
    LXHANDLE OpenEngineDownload(const DownloadRecTask* task, const char* target, const char* key, int* result);
    // Takes the download opened ahead when it was opened for this task; nullptr otherwise.
    LXHANDLE TakePrepared(const DownloadRecTask* task, const char* target, const char* key, bool* started);
    // Stops and closes the download opened ahead, if any.
    void DiscardPrepared();

    TaskMap m_tasks;
    // Lives on the GUI thread: the engine's end events are handed over there.
    std::unique_ptr<QObject> m_gui;
    const void* m_endOwner = nullptr;
    std::function<void(const std::string&)> m_onEnded;
    // Handles of ended downloads posted by the engine's threads and not yet taken.
    std::mutex m_endedLock;
    std::vector<LXHANDLE> m_ended;
    // The download opened ahead. Only the GUI thread fills or empties it; the engine's thread only starts it, under
    // the lock, when the download it follows ends. Nothing is stopped or closed under the lock: an ending download
    // calls OnStream, which takes it.
    struct Prepared {
        LXHANDLE after = nullptr;  // the download whose end starts it
        LXHANDLE handle = nullptr; // opened and attached to, not yet a task's
        const DownloadRecTask* owner = nullptr;
        std::string name, target, key; // what it was opened with
        bool started = false;
    };
    std::mutex m_preparedLock;
    Prepared m_prepared;
};
