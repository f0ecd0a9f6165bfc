/*
 * A process-wide queue of recording downloads that runs one download at a time. AddTask makes
 * Queued tasks, ShowQueued turns them Waiting, and StartNextLocked starts the first Waiting task
 * while none runs; PrepareNext opens the following download ahead so it can start at once. State
 * is shared between the GUI thread and the engine's thread, which calls OnStream when a download
 * ends, so it is read and changed under m_runLock, while engine handles are closed outside that
 * lock. A download's end is then picked up on the GUI thread through a queued OnEngineEnded or
 * through the per-task Tick, whichever comes first.
 */
#include "DownloadRecManager.h"

#include "Applicatioin.h"
#include "CLxFileDescList.h"
#include "DownloadRecNaming.h"
#include "INeltaDataCHN.h"
#include "INeltaDataDEV.h"
#include "LtrRun.h"
#include "LxCClient.h"
#include "LxDownload.h"
#include "NeltaDebug.h"
#include "NotifierManager.h"
#include "RecordFileSaveOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace
{
// Every task lives under one group and sub-key; the device and channel are carried, not used as keys.
constexpr int kGroup = 1;
constexpr int kSubKey = 1;
// Used both as the stream code OnStream reacts to and as a bit tested in progress flags.
constexpr unsigned kEndOfDownload = LXDOWNLOAD_FINISHED;

// A function-local static slot, so GetInstance and DestroyInstance share one pointer that
// DestroyInstance resets to null.
DownloadRecManager*& Instance()
{
    static DownloadRecManager* instance = nullptr;
    return instance;
}

// Null and "" both count as no name; callers then choose a task by state or by list position
// instead.
bool IsEmptyName(const char* name)
{
    return !name || !*name;
}

// Maps an engine result to the failure kind the views show; every code not listed here, unknown
// ones included, counts as a write failure. EndLocked never passes 0 here.
int FailureOf(int engineResult)
{
    switch (engineResult) {
    case LXERR_DISKFULL:
        return FailDiskFull;
    case LXERR_NOREPLACE:
        return FailNoReplace;
    case LXERR_OPEN:
    case LXERR_FORMAT:
    case LXERR_NOSOURCE:
        return FailRefused;
    default:
        return FailWrite;
    }
}
} // namespace

// m_gui is the context object of the queued call posted by OnStream, so OnEngineEnded runs on the
// thread that object belongs to.
DownloadRecManager::DownloadRecManager() : m_gui(std::make_unique<QObject>()) {}

// Created on first use; after DestroyInstance the next call creates a fresh manager with an empty
// queue.
DownloadRecManager* DownloadRecManager::GetInstance()
{
    if (!Instance())
        Instance() = new DownloadRecManager;
    return Instance();
}

void DownloadRecManager::DestroyInstance()
{
    delete Instance();
    Instance() = nullptr;
}

DownloadRecManager::~DownloadRecManager()
{
    ClearTasks();
}

// Returns null until AddTask first creates the list through operator[], and again after ClearTasks
// has swapped the map out.
DownloadTaskList* DownloadRecManager::List()
{
    auto group = m_tasks.find(kGroup);
    if (group == m_tasks.end())
        return nullptr;
    auto sub = group->second.find(kSubKey);
    return sub == group->second.end() ? nullptr : &sub->second;
}

const DownloadTaskList* DownloadRecManager::List() const
{
    return const_cast<DownloadRecManager*>(this)->List();
}

// Linear search comparing saveName with the given C string; the first match wins and a null name
// gives null. It takes no lock itself.
DownloadRecTask* DownloadRecManager::Named(const char* name) const
{
    const DownloadTaskList* list = List();
    if (!list || !name)
        return nullptr;
    for (DownloadRecTask* task : *list) {
        if (task->saveName == name)
            return task;
    }
    return nullptr;
}

DownloadRecTask* DownloadRecManager::ById(int id) const
{
    const DownloadTaskList* list = List();
    if (!list)
        return nullptr;
    for (DownloadRecTask* task : *list) {
        if (task->id == id)
            return task;
    }
    return nullptr;
}

// Frees only memory: the task's handle must already have been closed or taken, as RemoveTaskById
// and ClearTasks do before calling it.
void DownloadRecManager::Release(DownloadRecTask* task)
{
    if (!task)
        return;
    delete task->files;
    delete task;
}

// Started counts as running too: it is a task started by StartDown before the queue showed it.
bool DownloadRecManager::IsRunning(const DownloadRecTask* task)
{
    return task->state == Running || task->state == Started;
}

// keepFile chooses between keeping the written output (stop) and removing it (discard). Failures
// are only logged, and the stream is detached and the handle closed either way; a null handle does
// nothing, so callers may pass a handle they cleared.
void DownloadRecManager::CloseDownload(LXHANDLE handle, bool keepFile)
{
    if (!handle)
        return;
    const int result = keepFile ? LxDownloadStop(handle) : LxDownloadDiscard(handle);
    if (result != 0)
        NELTA_LOG(NELTA_DBG_ERROR, "stopping a download failed: %d", result);
    LxDownloadDetachStream(handle, this, &DownloadRecManager::OnStream);
    if (LxDownloadClose(handle) != 0)
        NELTA_LOG(NELTA_DBG_ERROR, "LxDownloadClose failed");
}

// Returns -1 for a null or empty file list, or when the save name is too long; on success the task
// joins the end of the list as Queued with the next id.
int DownloadRecManager::AddTask(CLxFileDescList* list, int deviceId, int channel, int format, int nameMode,
                                const char* target, const char* key)
{
    if (!list || list->GetCount() == 0)
        return -1;
    auto* task = new DownloadRecTask;
    task->deviceId = deviceId;
    // Only a task added without a format takes its target's.
    if (DownloadRecNaming::FormatExtension(format).isEmpty() && !IsEmptyName(target))
        format = DownloadRecNaming::FormatOfTarget(QByteArray(target));
    task->channel = channel;
    // The task owns this copy of the caller's list; Release deletes it.
    task->files = new CLxFileDescList(1);
    task->format = format;
    task->nameMode = nameMode;
    *task->files = *list;

    INeltaDataDEV* device = INeltaDataDEV::CreateObject();
    LxCGetDev(INFRA::Applicatioin::GetApp()->GetClientHandle(), static_cast<unsigned>(deviceId), device);
    CLxFileDesc* first = task->files->GetHead();
    // The save name is built from the current naming rule, the device GUID, the first and last
    // file and the format.
    QString name = DownloadRecNaming::BuildSaveFileName(RecordFileOptions::Current().recordNameRule,
                                                        QString::fromUtf8(device->GetGUID()), *first,
                                                        *task->files->GetTail(), format);
    device->Release();

    const DownloadTaskList* tasks = List();
    // Example: when base and NumberedName(base, 1) are both taken, the loop tries n = 1, then n =
    // 2, and keeps NumberedName(base, 2). With nameMode other than 0 no numbering is done.
    if (nameMode == 0 && tasks) {
        // Two tasks must never write one file: take the lowest number no other task holds.
        QSet<QString> taken;
        for (const DownloadRecTask* other : *tasks)
            taken.insert(QString::fromLocal8Bit(other->saveName.c_str()));
        const QString base = name;
        for (int n = 1; taken.contains(name); ++n)
            name = DownloadRecNaming::NumberedName(base, n);
    }
    const QByteArray local = name.toLocal8Bit();
    // The limit is in bytes of the local 8-bit encoding, not in characters; the task is freed and
    // nothing is appended.
    if (local.size() > DownloadRecNaming::kMaxSaveNameBytes) {
        NELTA_LOG(NELTA_DBG_ERROR, "save name too long (%d bytes)", static_cast<int>(local.size()));
        Release(task);
        return -1;
    }
    // The name also goes onto the first file descriptor, so the engine sees it.
    first->SetSaveFileName(local.constData());
    task->saveName = local.toStdString();
    task->state = Queued;
    task->id = m_nextId++;
    std::lock_guard<std::mutex> lock(m_runLock);
    FixTargetLocked(task, target, key);
    // operator[] creates the group and the list the first time a task is added.
    m_tasks[kGroup][kSubKey].append(task);
    return 0;
}

// A task's target and key are set once; any later target passed for it is ignored, and a null key
// is stored as empty.
void DownloadRecManager::FixTargetLocked(DownloadRecTask* task, const char* target, const char* key)
{
    if (!task->target.empty() || IsEmptyName(target))
        return;
    task->target = target;
    task->key = key ? key : "";
    // The first time the queue writes into a folder, the work files its earlier runs left there go: no download
    // of this run can have begun in it yet, and one of another process holds its file's lock.
    const QString folder = DownloadRecNaming::TargetFolder(QByteArray(target), QByteArray());
    // m_sweptFolders holds cleaned absolute paths, so a folder reached by two spellings is swept
    // once per manager; insert() reporting no insertion means it was swept already.
    if (folder.isEmpty() || !m_sweptFolders.insert(QDir::cleanPath(QDir(folder).absolutePath())).second)
        return;
    std::vector<std::string> kept;
    // The predicate limits the sweep to queue file names; each path the engine reports back in
    // kept raises a failure notice.
    LxDownloadRemoveUnfinished(
        folder.toLocal8Bit().constData(),
        [](const std::string& name) {
            return DownloadRecNaming::IsQueueFileName(QString::fromLocal8Bit(name.c_str()));
        },
        &kept);
    // The notifier takes a notice from any thread.
    for (const std::string& path : kept)
        INFRA::NotifierManager::instance()->notify(
            QObject::tr("K3741_Msg"),
            QObject::tr("K7106_KeptEmptyFile")
                .arg(INFRA::LtrIsolated(QDir::toNativeSeparators(QString::fromLocal8Bit(path.c_str())))),
            INFRA::NotifierManager::Failure, QStringLiteral("#"));
}

// Opens the engine download for a task. On failure it returns null and leaves the engine code in
// result; on success the stream callback and key are attached before anything starts it.
LXHANDLE DownloadRecManager::OpenLocked(const DownloadRecTask* task, int* result)
{
    CLxFileDescList picked(1);
    picked = *task->files;
    // The task's own format, whatever the target it was given says: the name was made for it.
    const QString folder = DownloadRecNaming::TargetFolder(QByteArray::fromStdString(task->target), QByteArray());
    std::string engineTarget = DownloadRecNaming::DownloadTarget(task->format, folder).toStdString();
    // With nameMode 1 the save name travels in the target string as a filename parameter.
    if (task->nameMode == 1)
        engineTarget += "&filename=" + task->saveName;
    LXHANDLE handle = nullptr;
    *result = LxDownloadOpenFile(&handle, engineTarget.c_str(), &picked);
    NELTA_LOG(NELTA_DBG_ERROR, "Down save_path: %s", engineTarget.c_str());
    NELTA_LOG(NELTA_DBG_ERROR, "Down local_path: %s", picked.GetHead()->GetURI());
    if (*result != 0)
        return nullptr;
    // Attaching here means OnStream hears the end of every download this class opens.
    LxDownloadAttachStream(handle, this, &DownloadRecManager::OnStream);
    LxDownloadSetKey(handle, task->key.c_str(), task->key.c_str(), task->key.c_str());
    return handle;
}

// Reuses a download PrepareNext opened ahead, or opens one. On failure the task becomes Failed
// with FailRefused; a handle that opened but did not start stays on the task for Reap to close.
// runningState is Running or Started.
bool DownloadRecManager::StartLocked(DownloadRecTask* task, int runningState)
{
    int result = 0;
    if (!task->handle)
        task->handle = OpenLocked(task, &result);
    if (task->handle)
        result = LxDownloadStart(task->handle);
    if (!task->handle || result != 0) {
        // A handle that did not start is closed with the other ended ones.
        task->state = Failed;
        task->failure = FailRefused;
        return false;
    }
    task->state = runningState;
    return true;
}

void DownloadRecManager::StartNextLocked()
{
    // What starts the next download, in one place: while no task runs, the first Waiting task in list order starts
    // (with its download opened ahead when it was); one that cannot start fails and the next is tried. It is applied
    // wherever a task may have stopped running or begun waiting: on the engine's thread the moment a download ends
    // (OnStream), and on the GUI thread after a tick saw an end or a stall, a stop, a removal, and when the queue
    // shows new tasks.
    const DownloadTaskList* list = List();
    if (!list)
        return;
    // Any running task, Started included, means nothing new starts.
    for (const DownloadRecTask* task : *list) {
        if (IsRunning(task))
            return;
    }
    // A refused start marks its task Failed, so the loop moves on: with Waiting A refused and
    // Waiting B behind it, A ends Failed and B starts Running.
    for (DownloadRecTask* task : *list) {
        if (task->state == Waiting && StartLocked(task, Running))
            return;
    }
}

// Does nothing for a task that no longer runs, so when OnStream and Tick both see one end, only
// the first records it.
void DownloadRecManager::EndLocked(DownloadRecTask* task, int result)
{
    if (!IsRunning(task))
        return;
    task->state = result == 0 ? Done : Failed;
    task->failure = result == 0 ? NoFailure : FailureOf(result);
    task->writeError = result == 0 ? 0 : LxCoreWriteErrno(result);
    // A taken name made the engine write the next free one.
    if (result == 0 && task->handle)
        task->writtenName = QFileInfo(QString::fromLocal8Bit(LxDownloadGetFileName(task->handle)))
                                .fileName()
                                .toLocal8Bit()
                                .toStdString();
    StartNextLocked();
}

// The first two arguments are unused. Without a name the first Queued task starts as Started; with
// a name that task starts as Running. A task already running with a handle returns 0 and is left
// alone.
int DownloadRecManager::StartDown(long, unsigned, const char* target, const char* key, const char* name)
{
    if (!target)
        return -1;
    // A task started again opens a new download: the one it ended with is closed first.
    Reap();
    std::unique_lock<std::mutex> lock(m_runLock);
    const DownloadTaskList* list = List();
    if (!list || list->isEmpty())
        return -1;
    DownloadRecTask* chosen = nullptr;
    if (IsEmptyName(name)) {
        for (DownloadRecTask* task : *list) {
            if (task->state == Queued) {
                chosen = task;
                break;
            }
        }
    } else {
        chosen = Named(name);
    }
    if (!chosen)
        return -1;
    if (IsRunning(chosen) && chosen->handle)
        return 0;
    FixTargetLocked(chosen, target, key);
    if (!StartLocked(chosen, IsEmptyName(name) ? Started : Running))
        return -1;
    // PrepareNext locks m_runLock itself and std::mutex is not recursive, so the lock is released
    // first.
    lock.unlock();
    PrepareNext();
    return 0;
}

// While a download runs, only the first Waiting task keeps or gets an opened download; every other
// Waiting task's download is taken from it and discarded. Example: with X running and Waiting A
// and B both open, A keeps its handle and B's is closed. With nothing running every Waiting task's
// download is closed.
void DownloadRecManager::PrepareNext()
{
    std::vector<LXHANDLE> stale;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        const DownloadTaskList* list = List();
        bool running = false;
        for (int i = 0; list && i < list->size(); ++i)
            running = running || IsRunning(list->at(i));
        DownloadRecTask* next = nullptr;
        for (int i = 0; list && i < list->size(); ++i) {
            DownloadRecTask* task = list->at(i);
            if (task->state != Waiting)
                continue;
            // The task StartNextLocked starts next; a download opened for any other one is closed.
            if (!next && running) {
                next = task;
            } else if (task->handle) {
                stale.push_back(task->handle);
                task->handle = nullptr;
            }
        }
        // Opened under the lock like any start: it waits for no thread. A task the engine refuses is left to its
        // start, which meets the refusal itself.
        int result = 0;
        if (next && !next->handle)
            next->handle = OpenLocked(next, &result);
    }
    // Closed after the lock is released, discarding what was written.
    for (LXHANDLE handle : stale)
        CloseDownload(handle, false);
}

// The save name of the first Waiting task holding an open download, that is the one opened ahead;
// empty when there is none.
std::string DownloadRecManager::PreparedTask() const
{
    std::lock_guard<std::mutex> lock(m_runLock);
    const DownloadTaskList* list = List();
    for (int i = 0; list && i < list->size(); ++i) {
        if (list->at(i)->state == Waiting && list->at(i)->handle)
            return list->at(i)->saveName;
    }
    return std::string();
}

// Returns false when the task had already stopped running. It marks the task Failed with the given
// failure under the lock before closing, so a later OnStream or Tick finds it no longer running.
bool DownloadRecManager::EndByGui(DownloadRecTask* task, int failure)
{
    LXHANDLE handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        // The engine's thread may have ended it meanwhile: a download that ended keeps what it ended as.
        if (!IsRunning(task))
            return false;
        handle = task->handle;
        task->handle = nullptr;
        task->state = Failed;
        task->failure = failure;
        task->writeError = 0;
    }
    // Stopped, and what it wrote removed, before the next starts: one download runs at a time.
    CloseDownload(handle, false);
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        StartNextLocked();
    }
    PrepareNext();
    return true;
}

// Returns -1 when there is no list or no task of that name and -2 when the task has no download.
// Without a name the first task holding any handle is taken; if that is a download opened ahead
// and not running, EndByGui refuses and the result is -2.
int DownloadRecManager::StopDown(long, unsigned, const char* name)
{
    DownloadRecTask* chosen = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        const DownloadTaskList* list = List();
        if (!list || list->isEmpty())
            return -1;
        if (IsEmptyName(name)) {
            for (DownloadRecTask* task : *list) {
                if (task->handle) {
                    chosen = task;
                    break;
                }
            }
            if (!chosen)
                return -2;
        } else {
            chosen = Named(name);
            if (!chosen)
                return -1;
            if (!chosen->handle)
                return -2;
        }
    }
    return EndByGui(chosen, FailStopped) ? 0 : -2;
}

// The first two arguments are unused; without a name the first task in the list is read. Returns
// -1 with no such task, -2 with no download, the engine's code if a reading fails, and otherwise
// the engine's second progress output.
int DownloadRecManager::GetProgress(long, unsigned, unsigned* flags, int* percent, unsigned* bitrate,
                                    uint64_t* doneBytes, uint64_t* totalBytes, uint64_t* secondsLeft, const char* name)
{
    DownloadRecTask* task = nullptr;
    LXHANDLE handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        const DownloadTaskList* list = List();
        if (!list || list->isEmpty())
            return -1;
        task = IsEmptyName(name) ? list->first() : Named(name);
        if (!task)
            return -1;
        handle = task->handle;
    }
    // Only the GUI thread closes a handle, so it stays open while it is read here.
    if (!handle)
        return -2;
    unsigned f = 0;
    int v = 0;
    unsigned p = 0;
    uint64_t n = 0;
    int result = LxDownloadGetProgressEx(handle, &f, &v, &p, &n);
    if (result != 0)
        return result;
    uint64_t b = 0;
    result = LxDownloadGetBitrate(handle, &b);
    if (result != 0)
        return result;

    ApplyProgress(task, f, p, n, b, flags, percent, bitrate, doneBytes, totalBytes, secondsLeft);
    return v;
}

// The percent stays at 99 until the end flag is set, so a reading of 100 without the flag still
// shows 99. Example for the time left: a bitrate of 8000000 is 1000000 bytes a second, and with
// 2000000 of 10000000 bytes done it gives 8 seconds; a zero rate leaves secondsLeft untouched.
void DownloadRecManager::ApplyProgress(DownloadRecTask* task, unsigned f, unsigned p, uint64_t n, uint64_t b,
                                       unsigned* flags, int* percent, unsigned* bitrate, uint64_t* doneBytes,
                                       uint64_t* totalBytes, uint64_t* secondsLeft)
{
    int shown = p < 100 ? static_cast<int>(p) : 99;
    if (f & kEndOfDownload)
        shown = 100;
    if (percent)
        *percent = shown;
    if (bitrate)
        *bitrate = static_cast<unsigned>(b);
    if (flags)
        *flags = f;
    const uint64_t total = task->files ? task->files->GetTotalSize() : 0;
    uint64_t totalOut = total;
    // When the engine reports more bytes than the files' total, that count becomes the total and
    // trackBytes is switched off; from then on doneBytes changes only on readings above the total.
    if (n > total) {
        task->trackBytes = false;
        task->doneBytes = n;
        totalOut = n;
    } else if (task->trackBytes) {
        task->doneBytes = n;
    }
    if (totalBytes)
        *totalBytes = totalOut;
    if (doneBytes)
        *doneBytes = n;
    const uint64_t bytesPerSecond = static_cast<unsigned>(b) / 8;
    // totalOut is never below n, so the subtraction cannot wrap.
    if (bytesPerSecond != 0 && secondsLeft)
        *secondsLeft = (totalOut - n) / bytesPerSecond;
    // WholeProgress reads this percent for running tasks.
    task->percent = shown;
}

// Without a name the first task's format is returned; -1 when there is no task. No lock is taken.
int DownloadRecManager::GetTaskFormat(long, unsigned, const char* name)
{
    const DownloadTaskList* list = List();
    if (!list || list->isEmpty())
        return -1;
    const DownloadRecTask* task = IsEmptyName(name) ? list->first() : Named(name);
    return task ? task->format : -1;
}

const DownloadRecTask* DownloadRecManager::FindTask(long, unsigned, const char* name)
{
    return Named(name);
}

int DownloadRecManager::RemoveTask(long, unsigned, const char* name)
{
    const DownloadRecTask* task = Named(name);
    return task ? RemoveTaskById(task->id) : -1;
}

// A kept file is only possible for a Done task; every other removal discards what was written.
// Returns -1 for an unknown id and 0 otherwise.
int DownloadRecManager::RemoveTaskById(int id, bool keepWritten)
{
    DownloadRecTask* task = ById(id);
    if (!task)
        return -1;
    bool wasRunning = false;
    LXHANDLE handle = nullptr;
    bool keepFile = false;
    {
        // Out of the list first: from here on the engine's thread cannot start it.
        std::lock_guard<std::mutex> lock(m_runLock);
        wasRunning = IsRunning(task);
        keepFile = keepWritten && task->state == Done;
        handle = task->handle;
        task->handle = nullptr;
        // The list exists here, since ById found the task in it.
        List()->removeOne(task);
    }
    CloseDownload(handle, keepFile);
    Release(task);
    // The queue moves on only when the removed task was the running one.
    if (wasRunning) {
        std::lock_guard<std::mutex> lock(m_runLock);
        StartNextLocked();
    }
    PrepareNext();
    return 0;
}

// An empty list is reported as null, like a missing one.
const DownloadTaskList* DownloadRecManager::GetTaskList(long, unsigned) const
{
    const DownloadTaskList* list = List();
    return list && !list->isEmpty() ? list : nullptr;
}

// Counts Started tasks and looks at every group, while IsDownloading counts only Running tasks in
// the list.
bool DownloadRecManager::IsAnyTaskRunning() const
{
    std::lock_guard<std::mutex> lock(m_runLock);
    for (const auto& group : m_tasks) {
        for (const auto& sub : group.second) {
            for (const DownloadRecTask* task : sub.second) {
                if (IsRunning(task))
                    return true;
            }
        }
    }
    return false;
}

bool DownloadRecManager::IsDownloading() const
{
    std::lock_guard<std::mutex> lock(m_runLock);
    const DownloadTaskList* list = List();
    if (!list)
        return false;
    for (const DownloadRecTask* task : *list) {
        if (task->state == Running)
            return true;
    }
    return false;
}

// The channel object is looked up only to check that it exists: 0 when it does not, otherwise 1
// when any task is Running, whatever its channel.
int DownloadRecManager::IsChannelDownloading(unsigned channelObjectId)
{
    INeltaData* object = nullptr;
    LxCGetNeltaObject(INFRA::Applicatioin::GetApp()->GetClientHandle(), kLxCObjectChannel, channelObjectId, &object);
    if (!object)
        return 0;
    object->Release();
    return IsDownloading() ? 1 : 0;
}

// The map is emptied under the lock, then each download is closed outside it, keeping output only
// for Done tasks. The return value is always -1.
int DownloadRecManager::ClearTasks()
{
    TaskMap gone;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        gone.swap(m_tasks);
    }
    for (auto& group : gone) {
        for (auto& sub : group.second) {
            for (DownloadRecTask* task : sub.second) {
                // Out of the map, so no other thread reaches the task any more.
                CloseDownload(task->handle, task->state == Done);
                Release(task);
            }
        }
    }
    return -1;
}

// Downloads opened ahead count too, not only running ones.
int DownloadRecManager::OpenHandleCount() const
{
    std::lock_guard<std::mutex> lock(m_runLock);
    int count = 0;
    for (const auto& group : m_tasks)
        for (const auto& sub : group.second)
            for (const DownloadRecTask* task : sub.second)
                count += task->handle ? 1 : 0;
    return count;
}

// Each task is handled once, on the first call that finds it not shown: its target is set, Queued
// becomes Waiting and Started becomes Running, and its id is returned in list order. The queue is
// then started and the next download prepared.
std::vector<int> DownloadRecManager::ShowQueued(const char* target, const char* key)
{
    std::vector<int> ids;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        DownloadTaskList* list = List();
        for (int i = 0; list && i < list->size(); ++i) {
            DownloadRecTask* task = list->at(i);
            if (task->shown)
                continue;
            task->shown = true;
            FixTargetLocked(task, target, key);
            if (task->state == Queued)
                task->state = Waiting;
            else if (task->state == Started)
                task->state = Running;
            ids.push_back(task->id);
        }
        StartNextLocked();
    }
    PrepareNext();
    return ids;
}

// A value snapshot the caller may keep after the lock is released; open reports whether the task
// holds a download.
DownloadTaskView DownloadRecManager::ViewLocked(const DownloadRecTask* task)
{
    DownloadTaskView view;
    view.id = task->id;
    view.state = task->state;
    view.failure = task->failure;
    view.writeError = task->writeError;
    view.format = task->format;
    view.shown = task->shown;
    view.open = task->handle != nullptr;
    view.name = task->saveName;
    view.written = task->writtenName;
    return view;
}

// An unknown id gives a default-constructed view.
DownloadTaskView DownloadRecManager::View(int id) const
{
    std::lock_guard<std::mutex> lock(m_runLock);
    const DownloadRecTask* task = ById(id);
    return task ? ViewLocked(task) : DownloadTaskView();
}

std::vector<DownloadTaskView> DownloadRecManager::Views() const
{
    std::lock_guard<std::mutex> lock(m_runLock);
    std::vector<DownloadTaskView> views;
    if (const DownloadTaskList* list = List())
        for (const DownloadRecTask* task : *list)
            views.push_back(ViewLocked(task));
    return views;
}

// to must be a valid index; an unknown id also returns false, before the list is touched.
// PrepareNext follows because the first Waiting task may change: moving Waiting B in front of an
// opened Waiting A opens B and closes A's download.
bool DownloadRecManager::MoveTask(int id, int to)
{
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        DownloadTaskList* list = List();
        DownloadRecTask* task = ById(id);
        if (!task || to < 0 || to >= list->size())
            return false;
        list->move(list->indexOf(task), to);
    }
    PrepareNext();
    return true;
}

// Only the first shown task of the device gets the new key, then the loop returns; an open
// download is given it at once.
void DownloadRecManager::SetDeviceKey(int deviceId, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_runLock);
    const DownloadTaskList* list = List();
    for (int i = 0; list && i < list->size(); ++i) {
        DownloadRecTask* task = list->at(i);
        if (task->shown && task->deviceId == deviceId) {
            task->key = key;
            if (task->handle)
                LxDownloadSetKey(task->handle, key.c_str(), key.c_str(), key.c_str());
            return;
        }
    }
}

// Prefers the name the engine wrote, which can differ from the save name; empty for an unknown id
// or when no folder is found.
QString DownloadRecManager::FilePath(int id) const
{
    std::string target, name;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        const DownloadRecTask* task = ById(id);
        if (!task)
            return QString();
        target = task->target;
        name = task->writtenName.empty() ? task->saveName : task->writtenName;
    }
    const QString folder =
        DownloadRecNaming::TargetFolder(QByteArray::fromStdString(target), QByteArray::fromStdString(name));
    if (folder.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLocal8Bit(name.c_str())));
}

// Returns 0 when no task carries that timer; no lock is taken.
int DownloadRecManager::TaskOfTimer(int timerId) const
{
    const DownloadTaskList* list = List();
    for (int i = 0; list && i < list->size(); ++i) {
        if (list->at(i)->timerId == timerId)
            return list->at(i)->id;
    }
    return 0;
}

DownloadRecTask* DownloadRecManager::DialogFields(int id)
{
    return ById(id);
}

// Takes the lock and hands the map to the static overload.
int DownloadRecManager::WholeProgress() const
{
    std::lock_guard<std::mutex> lock(m_runLock);
    return WholeProgress(m_tasks);
}

// Done tasks count their bytes in both sums and Waiting tasks only their size; Queued, Started and
// Failed ones are left out. A running task that reached its size adds one more byte to the size
// until its percent is 100. Example: Done 50, Running 25 of 50, Waiting 25 gives 75 of 125, so 60.
int DownloadRecManager::WholeProgress(const TaskMap& tasks)
{
    uint64_t done = 0;
    uint64_t size = 0;
    for (const auto& group : tasks) {
        for (const auto& sub : group.second) {
            for (const DownloadRecTask* task : sub.second) {
                const uint64_t t = task->files ? task->files->GetTotalSize() : 0;
                const uint64_t d = task->doneBytes;
                switch (task->state) {
                case Done:
                    done += d;
                    size += d;
                    break;
                case Running:
                    done += d;
                    size += d < t ? t : (task->percent < 100 ? d + 1 : d);
                    break;
                case Waiting:
                    size += t;
                    break;
                default:
                    break;
                }
            }
        }
    }
    return size == 0 ? 0 : static_cast<int>(done * 100 / size);
}

int DownloadRecManager::OnStream(void* sender, unsigned code, void*, void*)
{
    // Only the end of a download matters; every other code is ignored.
    if (code != kEndOfDownload)
        return 0;
    {
        // The engine's thread, inside the ended download's export job: the next download starts at once, not after
        // the GUI thread has heard of this end. The ended handle is closed on the GUI thread.
        std::lock_guard<std::mutex> lock(m_runLock);
        const DownloadTaskList* list = List();
        // A handle no longer on any task, as after a removal, ends nothing here, but the queued
        // call below is still posted.
        for (int i = 0; list && i < list->size(); ++i) {
            DownloadRecTask* task = list->at(i);
            if (task->handle != sender)
                continue;
            int error = 0;
            unsigned state = 0;
            LxDownloadGetProgress(sender, &state, &error, nullptr);
            EndLocked(task, error);
            break;
        }
    }
    // The queued call carries nothing: the GUI thread reads what ended from the tasks.
    QMetaObject::invokeMethod(
        m_gui.get(), [] { GetInstance()->OnEngineEnded(); }, Qt::QueuedConnection);
    return 0;
}

void DownloadRecManager::Reap()
{
    struct Ended {
        DownloadRecTask* task;
        LXHANDLE handle;
        bool done;
    };
    std::vector<Ended> ended;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        const DownloadTaskList* list = List();
        for (int i = 0; list && i < list->size(); ++i) {
            DownloadRecTask* task = list->at(i);
            if (task->handle && (task->state == Done || task->state == Failed)) {
                ended.push_back({task, task->handle, task->state == Done});
                task->handle = nullptr;
            }
        }
    }
    for (const Ended& one : ended) {
        // Its last reading: a download that ended between two ticks counts what it wrote.
        unsigned f = 0, p = 0;
        uint64_t n = 0, b = 0;
        if (one.done && LxDownloadGetProgressEx(one.handle, &f, nullptr, &p, &n) == 0 &&
            LxDownloadGetBitrate(one.handle, &b) == 0)
            ApplyProgress(one.task, f, p, n, b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        CloseDownload(one.handle, one.done);
    }
}

// Runs on the GUI thread after an end: ended downloads are closed, the next one is opened ahead,
// then the listener is told.
void DownloadRecManager::OnEngineEnded()
{
    Reap();
    PrepareNext();
    if (m_onEnded)
        m_onEnded();
}

// There is one listener at a time; a new one replaces the old whatever its owner.
void DownloadRecManager::SetEndListener(const void* owner, std::function<void()> listener)
{
    m_endOwner = owner;
    m_onEnded = std::move(listener);
}

// Only the owner that set the listener can clear it, so a late clear by an earlier owner leaves
// the current one in place.
void DownloadRecManager::ClearEndListener(const void* owner)
{
    if (m_endOwner != owner)
        return;
    m_endOwner = nullptr;
    m_onEnded = nullptr;
}

// Decides from one reading, with no side effects: no handle means refused, a failed reading
// without the end flag means NoReading, the end flag means Ended, Done only for result 0.
// Otherwise quiet time at or above stallMs means Stalled, so 30000 against 30000 stalls and a
// stallMs of 0 stalls every such tick; below it the verdict stays as constructed.
DownloadTickVerdict DownloadRecManager::DecideTick(bool hasHandle, int result, unsigned flags, uint64_t quietMs,
                                                   uint64_t stallMs)
{
    DownloadTickVerdict verdict;
    if (!hasHandle) {
        // Nothing runs for the task, so the queue moves on.
        verdict.outcome = DownloadTickVerdict::Refused;
        verdict.state = Failed;
        verdict.notifyFailure = true;
        verdict.startNext = true;
        return verdict;
    }
    const bool ended = (flags & kEndOfDownload) != 0;
    if (result != 0 && !ended) {
        verdict.outcome = DownloadTickVerdict::NoReading;
        return verdict;
    }
    if (ended) {
        // Any engine code at the end, positive or negative, means the file was not written.
        verdict.outcome = DownloadTickVerdict::Ended;
        verdict.state = result == 0 ? Done : Failed;
        verdict.notifyFailure = result != 0;
        verdict.startNext = true;
        return verdict;
    }
    if (quietMs >= stallMs) {
        // Abandoned, so never done: the operator is told.
        verdict.outcome = DownloadTickVerdict::Stalled;
        verdict.state = Failed;
        verdict.notifyFailure = true;
        verdict.startNext = true;
    }
    return verdict;
}

// The baseline moves whenever the byte count changes or none is set yet (lastWriteMs 0); the
// result is the time since the count last changed, for example 5000 for the same count read at
// 1000 and 6000. A clock that went back gives 0.
uint64_t DownloadRecManager::QuietMs(DownloadRecTask* task, uint64_t bytes, uint64_t nowMs)
{
    if (task->lastWriteMs == 0 || bytes != task->lastBytes) {
        task->lastBytes = bytes;
        task->lastWriteMs = nowMs;
    }
    return nowMs > task->lastWriteMs ? nowMs - task->lastWriteMs : 0;
}

DownloadTickReport DownloadRecManager::Tick(int id)
{
    DownloadTickReport report;
    DownloadRecTask* task = ById(id);
    LXHANDLE handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        // A task that is unknown or not running gets NoReading, with state -1 for an unknown id.
        if (!task || !IsRunning(task)) {
            report.verdict.outcome = DownloadTickVerdict::NoReading;
            report.verdict.state = task ? task->state : -1;
            return report;
        }
        handle = task->handle;
    }
    unsigned flags = 0;
    int result = 0;
    if (handle) {
        // Progress is looked up by the task's save name, not by its id.
        result = GetProgress(0, 0, &flags, &report.percent, &report.bitrate, &report.doneBytes, &report.totalBytes,
                             &report.secondsLeft, task->saveName.c_str());
        report.format = task->format;
    }
    // Read only from a reading: a tick without one says nothing of what was written.
    uint64_t quietMs = 0;
    if (task->watched != handle) {
        // Another download of the task: its quiet time starts at its first reading.
        task->watched = handle;
        task->lastWriteMs = 0;
    }
    if (handle && result == 0)
        quietMs = QuietMs(task, report.doneBytes, std::max<uint64_t>(1, m_clock ? m_clock() : CLxTimeout::Now()));
    // stallSeconds from the current options, in milliseconds.
    const uint64_t stallMs = uint64_t(RecordFileOptions::Current().stallSeconds) * 1000;
    report.verdict = DecideTick(handle != nullptr, result, flags, quietMs, stallMs);
    switch (report.verdict.outcome) {
    case DownloadTickVerdict::Progress:
        break;
    case DownloadTickVerdict::NoReading:
        break;
    case DownloadTickVerdict::Ended: {
        // The engine's thread may have ended it already; whichever comes first ends it, once.
        {
            std::lock_guard<std::mutex> lock(m_runLock);
            EndLocked(task, result);
        }
        Reap();
        PrepareNext();
        break;
    }
    case DownloadTickVerdict::Refused:
    case DownloadTickVerdict::Stalled:
        // A running task with no download, or one that stalled, is stopped here with its output
        // discarded and the queue moved on.
        EndByGui(task, report.verdict.outcome == DownloadTickVerdict::Stalled ? FailStalled : FailRefused);
        break;
    }
    return report;
}
