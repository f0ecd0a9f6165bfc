#pragma once

#include "CLxObject.h"
#include "LxCoreDefs.h"

#include <QList>

#include <cstdint>
#include <map>
#include <string>

class CLxFileDescList;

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
};

using DownloadTaskList = QList<DownloadRecTask*>;
using TaskMap = std::map<int, std::map<int, DownloadTaskList>>;

// Keeper of the record downloads: queues tasks, names their files, starts, reads and stops their engine
// downloads. Every engine handle it opens it also stops and closes, once. GUI thread only.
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

    // Whole-queue progress in percent over every task of the map; 0 when no task contributes a size.
    static int WholeProgress(const TaskMap& tasks);

    // Turns one engine reading (flags f, percentage p, bytes n, bit rate b) into the outputs and the task's counters.
    static void ApplyProgress(DownloadRecTask* task, unsigned f, unsigned p, uint64_t n, uint64_t b, unsigned* flags,
                              int* percent, unsigned* bitrate, uint64_t* doneBytes, uint64_t* totalBytes,
                              uint64_t* secondsLeft);

    int OnStream(void* sender, unsigned code, void* param1, void* param2);

private:
    DownloadRecManager() = default;
    ~DownloadRecManager() override;

    DownloadTaskList* List();
    const DownloadTaskList* List() const;
    DownloadRecTask* Named(const char* name);
    // Stops and closes the task's engine download; 0, or the engine's code (the handle is then kept).
    int CloseHandle(DownloadRecTask* task);
    static void Release(DownloadRecTask* task);

    TaskMap m_tasks;
};
