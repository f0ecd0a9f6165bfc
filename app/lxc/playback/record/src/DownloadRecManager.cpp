#include "DownloadRecManager.h"

#include "Applicatioin.h"
#include "CLxFileDescList.h"
#include "DownloadRecNaming.h"
#include "INeltaDataCHN.h"
#include "INeltaDataDEV.h"
#include "LxCClient.h"
#include "LxDownload.h"
#include "NeltaDebug.h"
#include "RecordFileSaveOptions.h"

#include <QSet>

namespace
{
// Every task lives under one group and sub-key; the device and channel are carried, not used as keys.
constexpr int kGroup = 1;
constexpr int kSubKey = 1;
constexpr unsigned kEndOfDownload = LXDOWNLOAD_FINISHED;

DownloadRecManager*& Instance()
{
    static DownloadRecManager* instance = nullptr;
    return instance;
}

bool IsEmptyName(const char* name)
{
    return !name || !*name;
}
} // namespace

DownloadRecManager::DownloadRecManager() : m_gui(std::make_unique<QObject>()) {}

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
    DiscardPrepared();
    for (auto& group : m_tasks) {
        for (auto& sub : group.second) {
            for (DownloadRecTask* task : sub.second) {
                CloseHandle(task);
                Release(task);
            }
        }
    }
}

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

DownloadRecTask* DownloadRecManager::Named(const char* name)
{
    DownloadTaskList* list = List();
    if (!list || !name)
        return nullptr;
    for (DownloadRecTask* task : *list) {
        if (task && task->saveName == name)
            return task;
    }
    return nullptr;
}

void DownloadRecManager::Release(DownloadRecTask* task)
{
    if (!task)
        return;
    delete task->files;
    delete task;
}

int DownloadRecManager::CloseHandle(DownloadRecTask* task)
{
    if (!task || !task->handle)
        return 0;
    {
        // A download stopped here starts nothing after it: what runs next is decided on the GUI thread.
        std::lock_guard<std::mutex> lock(m_preparedLock);
        if (m_prepared.after == task->handle)
            m_prepared.after = nullptr;
    }
    int result = LxDownloadStop(task->handle);
    if (result != 0) {
        NELTA_LOG(NELTA_DBG_ERROR, "LxDownloadStop failed: %d", result);
        return result;
    }
    LxDownloadDetachStream(task->handle, this, &DownloadRecManager::OnStream);
    result = LxDownloadClose(task->handle);
    if (result != 0) {
        NELTA_LOG(NELTA_DBG_ERROR, "LxDownloadClose failed: %d", result);
        return result;
    }
    task->handle = nullptr;
    return 0;
}

int DownloadRecManager::AddTask(CLxFileDescList* list, int deviceId, int channel, int format, int nameMode)
{
    if (!list || list->GetCount() == 0)
        return -1;
    auto* task = new DownloadRecTask;
    task->deviceId = deviceId;
    task->channel = channel;
    task->files = new CLxFileDescList(1);
    task->format = format;
    task->nameMode = nameMode;
    *task->files = *list;

    INeltaDataDEV* device = INeltaDataDEV::CreateObject();
    LxCGetDev(INFRA::Applicatioin::GetApp()->GetClientHandle(), static_cast<unsigned>(deviceId), device);
    CLxFileDesc* first = task->files->GetHead();
    QString name = DownloadRecNaming::BuildSaveFileName(RecordFileOptions::Current().recordNameRule,
                                                        QString::fromUtf8(device->GetGUID()), *first,
                                                        *task->files->GetTail(), format);
    device->Release();

    DownloadTaskList& tasks = m_tasks[kGroup][kSubKey];
    if (nameMode == 0) {
        // Two tasks must never write one file: take the lowest number no other task holds.
        QSet<QString> taken;
        for (const DownloadRecTask* other : tasks)
            taken.insert(QString::fromLocal8Bit(other->saveName.c_str()));
        const QString base = name;
        for (int n = 1; taken.contains(name); ++n)
            name = DownloadRecNaming::NumberedName(base, n);
    }
    const QByteArray local = name.toLocal8Bit();
    if (local.size() > DownloadRecNaming::kMaxSaveNameBytes) {
        NELTA_LOG(NELTA_DBG_ERROR, "save name too long (%d bytes)", static_cast<int>(local.size()));
        Release(task);
        return -1;
    }
    first->SetSaveFileName(local.constData());
    task->saveName = local.toStdString();
    task->state = Queued;
    tasks.append(task);
    return 0;
}

int DownloadRecManager::StartDown(long, unsigned, const char* target, const char* key, const char* name)
{
    DownloadTaskList* list = List();
    if (!target || !list || list->isEmpty())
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
    chosen->state = IsEmptyName(name) ? Started : Running;
    if (!chosen->files || chosen->files->GetCount() == 0)
        return -1;
    CloseHandle(chosen);

    bool started = false;
    LXHANDLE handle = TakePrepared(chosen, target, key, &started);
    // One download at a time: one the engine started ahead for another task stops here.
    DiscardPrepared();
    int result = 0;
    if (!handle)
        handle = OpenEngineDownload(chosen, target, key, &result);
    if (!handle) {
        chosen->state = Failed;
        return result;
    }
    chosen->handle = handle;
    if (!started) {
        result = LxDownloadStart(handle);
        if (result != 0) {
            LxDownloadClose(handle);
            chosen->handle = nullptr;
            chosen->state = Failed;
            return result;
        }
    }
    PrepareNext();
    return 0;
}

LXHANDLE DownloadRecManager::OpenEngineDownload(const DownloadRecTask* task, const char* target, const char* key,
                                                int* result)
{
    CLxFileDescList picked(1);
    picked = *task->files;
    std::string engineTarget = target ? target : "";
    if (task->nameMode == 1)
        engineTarget += "&filename=" + task->saveName;
    LXHANDLE handle = nullptr;
    *result = LxDownloadOpenFile(&handle, engineTarget.c_str(), &picked);
    NELTA_LOG(NELTA_DBG_ERROR, "Down save_path: %s", engineTarget.c_str());
    NELTA_LOG(NELTA_DBG_ERROR, "Down local_path: %s", picked.GetHead()->GetURI());
    if (*result != 0)
        return nullptr;
    LxDownloadAttachStream(handle, this, &DownloadRecManager::OnStream);
    if (key)
        LxDownloadSetKey(handle, key, key, key);
    return handle;
}

void DownloadRecManager::PrepareNext()
{
    const DownloadTaskList* list = List();
    const DownloadRecTask* running = nullptr;
    const DownloadRecTask* next = nullptr;
    for (int i = 0; list && i < list->size(); ++i) {
        const DownloadRecTask* task = list->at(i);
        if (!running) {
            if ((task->state == Running || task->state == Started) && task->handle)
                running = task;
        } else if (task->state == Waiting) {
            next = task;
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_preparedLock);
        if (next && m_prepared.handle && m_prepared.owner == next && m_prepared.name == next->saveName &&
            m_prepared.target == next->target && m_prepared.key == next->key) {
            if (!m_prepared.started)
                m_prepared.after = running->handle;
            return;
        }
    }
    DiscardPrepared();
    if (!next)
        return;
    int result = 0;
    // A task the engine refuses is left to the GUI thread, which meets the refusal when it starts it.
    LXHANDLE handle = OpenEngineDownload(next, next->target.c_str(), next->key.c_str(), &result);
    if (!handle)
        return;
    std::lock_guard<std::mutex> lock(m_preparedLock);
    m_prepared.after = running->handle;
    m_prepared.handle = handle;
    m_prepared.owner = next;
    m_prepared.name = next->saveName;
    m_prepared.target = next->target;
    m_prepared.key = next->key;
    m_prepared.started = false;
}

std::string DownloadRecManager::PreparedTask(bool* started)
{
    std::lock_guard<std::mutex> lock(m_preparedLock);
    if (started)
        *started = m_prepared.started;
    return m_prepared.handle ? m_prepared.name : std::string();
}

LXHANDLE DownloadRecManager::TakePrepared(const DownloadRecTask* task, const char* target, const char* key,
                                          bool* started)
{
    std::lock_guard<std::mutex> lock(m_preparedLock);
    if (!m_prepared.handle || m_prepared.owner != task || m_prepared.name != task->saveName ||
        m_prepared.target != (target ? target : "") || m_prepared.key != (key ? key : ""))
        return nullptr;
    LXHANDLE handle = m_prepared.handle;
    *started = m_prepared.started;
    m_prepared = Prepared();
    return handle;
}

void DownloadRecManager::DiscardPrepared()
{
    Prepared old;
    {
        std::lock_guard<std::mutex> lock(m_preparedLock);
        std::swap(old, m_prepared);
    }
    if (!old.handle)
        return;
    LxDownloadStop(old.handle);
    LxDownloadDetachStream(old.handle, this, &DownloadRecManager::OnStream);
    LxDownloadClose(old.handle);
}

int DownloadRecManager::StopDown(long, unsigned, const char* name)
{
    DownloadTaskList* list = List();
    if (!list || list->isEmpty())
        return -1;
    DownloadRecTask* chosen = nullptr;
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
    const int result = CloseHandle(chosen);
    if (result != 0)
        return result;
    chosen->state = Done;
    return 0;
}

int DownloadRecManager::GetProgress(long, unsigned, unsigned* flags, int* percent, unsigned* bitrate,
                                    uint64_t* doneBytes, uint64_t* totalBytes, uint64_t* secondsLeft, const char* name)
{
    DownloadTaskList* list = List();
    if (!list || list->isEmpty())
        return -1;
    DownloadRecTask* task = IsEmptyName(name) ? list->first() : Named(name);
    if (!task)
        return -1;
    if (!task->handle)
        return -2;
    unsigned f = 0;
    int v = 0;
    unsigned p = 0;
    uint64_t n = 0;
    int result = LxDownloadGetProgressEx(task->handle, &f, &v, &p, &n);
    if (result != 0)
        return result;
    uint64_t b = 0;
    result = LxDownloadGetBitrate(task->handle, &b);
    if (result != 0)
        return result;

    ApplyProgress(task, f, p, n, b, flags, percent, bitrate, doneBytes, totalBytes, secondsLeft);
    return v;
}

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
    if (bytesPerSecond != 0 && secondsLeft)
        *secondsLeft = (totalOut - n) / bytesPerSecond;
    task->percent = shown;
}

int DownloadRecManager::GetTaskFormat(long, unsigned, const char* name)
{
    DownloadTaskList* list = List();
    if (!list || list->isEmpty())
        return -1;
    DownloadRecTask* task = IsEmptyName(name) ? list->first() : Named(name);
    return task ? task->format : -1;
}

DownloadRecTask* DownloadRecManager::FindTask(long, unsigned, const char* name)
{
    return Named(name);
}

int DownloadRecManager::RemoveTask(long, unsigned, const char* name)
{
    DownloadRecTask* task = Named(name);
    if (!task)
        return -1;
    // A task leaving the list must not leave its engine download running with nobody to close it.
    bool ahead = false;
    {
        std::lock_guard<std::mutex> lock(m_preparedLock);
        ahead = m_prepared.owner == task;
    }
    if (ahead)
        DiscardPrepared();
    CloseHandle(task);
    List()->removeOne(task);
    Release(task);
    return 0;
}

DownloadTaskList* DownloadRecManager::GetTaskList(long, unsigned)
{
    DownloadTaskList* list = List();
    return list && !list->isEmpty() ? list : nullptr;
}

bool DownloadRecManager::IsAnyTaskRunning() const
{
    for (const auto& group : m_tasks) {
        for (const auto& sub : group.second) {
            for (const DownloadRecTask* task : sub.second) {
                if (task->state == Running || task->state == Started)
                    return true;
            }
        }
    }
    return false;
}

bool DownloadRecManager::IsDownloading() const
{
    const DownloadTaskList* list = List();
    if (!list)
        return false;
    for (const DownloadRecTask* task : *list) {
        if (task->state == Running)
            return true;
    }
    return false;
}

int DownloadRecManager::IsChannelDownloading(unsigned channelObjectId)
{
    INeltaData* object = nullptr;
    LxCGetNeltaObject(INFRA::Applicatioin::GetApp()->GetClientHandle(), kLxCObjectChannel, channelObjectId, &object);
    if (!object)
        return 0;
    object->Release();
    return IsDownloading() ? 1 : 0;
}

int DownloadRecManager::ClearTasks()
{
    DiscardPrepared();
    for (auto& group : m_tasks) {
        for (auto& sub : group.second) {
            for (DownloadRecTask* task : sub.second) {
                CloseHandle(task);
                Release(task);
            }
        }
    }
    m_tasks.clear();
    return -1;
}

int DownloadRecManager::OpenHandleCount() const
{
    int count = 0;
    for (const auto& group : m_tasks)
        for (const auto& sub : group.second)
            for (const DownloadRecTask* task : sub.second)
                count += task->handle ? 1 : 0;
    return count;
}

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
    if (code != kEndOfDownload)
        return 0;
    {
        // The next task's download starts at once, not after the GUI thread has heard of this end.
        std::lock_guard<std::mutex> lock(m_preparedLock);
        if (m_prepared.after == sender) {
            m_prepared.after = nullptr;
            if (m_prepared.handle && !m_prepared.started)
                m_prepared.started = LxDownloadStart(m_prepared.handle) == 0;
        }
    }
    // The engine's thread: the handle goes over as a value under the lock, the GUI thread looks the task up; the
    // queued call carries nothing, so nothing crosses unguarded.
    {
        std::lock_guard<std::mutex> lock(m_endedLock);
        m_ended.push_back(sender);
    }
    QMetaObject::invokeMethod(
        m_gui.get(), [] { GetInstance()->TakeEnded(); }, Qt::QueuedConnection);
    return 0;
}

void DownloadRecManager::TakeEnded()
{
    std::vector<LXHANDLE> ended;
    {
        std::lock_guard<std::mutex> lock(m_endedLock);
        ended.swap(m_ended);
    }
    for (LXHANDLE handle : ended)
        OnEngineEnded(handle);
}

void DownloadRecManager::OnEngineEnded(LXHANDLE handle)
{
    const DownloadTaskList* list = List();
    if (!list || !handle || !m_onEnded)
        return;
    for (const DownloadRecTask* task : *list) {
        if (task->handle == handle) {
            // A copy: the listener may remove the task.
            const std::string name = task->saveName;
            m_onEnded(name);
            return;
        }
    }
}

void DownloadRecManager::SetEndListener(const void* owner, std::function<void(const std::string&)> listener)
{
    m_endOwner = owner;
    m_onEnded = std::move(listener);
}

void DownloadRecManager::ClearEndListener(const void* owner)
{
    if (m_endOwner != owner)
        return;
    m_endOwner = nullptr;
    m_onEnded = nullptr;
}

DownloadTickVerdict DownloadRecManager::DecideTick(bool hasHandle, int result, unsigned flags, int sameTicks,
                                                   int stallTicks)
{
    DownloadTickVerdict verdict;
    if (!hasHandle) {
        // The engine refused the task when it was started: nothing runs, so the queue moves on.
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
    if (sameTicks >= stallTicks) {
        verdict.outcome = DownloadTickVerdict::Stalled;
        verdict.state = Done;
        verdict.startNext = true;
    }
    return verdict;
}

DownloadTickReport DownloadRecManager::Tick(const char* name, int stallTicks)
{
    DownloadTickReport report;
    DownloadRecTask* task = Named(name);
    if (!task || task->state != Running) {
        report.verdict.outcome = DownloadTickVerdict::NoReading;
        report.verdict.state = task ? task->state : -1;
        return report;
    }
    unsigned flags = 0;
    int result = 0;
    if (task->handle) {
        result = GetProgress(0, 0, &flags, &report.percent, &report.bitrate, &report.doneBytes, &report.totalBytes,
                             &report.secondsLeft, name);
        report.format = task->format;
    }
    report.verdict = DecideTick(task->handle != nullptr, result, flags, task->sameTicks, stallTicks);
    DownloadTickVerdict& verdict = report.verdict;
    switch (verdict.outcome) {
    case DownloadTickVerdict::Progress:
        if (report.percent == task->lastPercent) {
            ++task->sameTicks;
        } else {
            task->lastPercent = report.percent;
            task->sameTicks = 0;
        }
        break;
    case DownloadTickVerdict::NoReading:
        break;
    case DownloadTickVerdict::Refused:
        task->state = Failed;
        break;
    case DownloadTickVerdict::Ended:
        if (StopDown(0, 0, name) < 0) {
            // The engine download could not be closed: the file is not to be trusted, and the queue waits.
            NELTA_LOG(NELTA_DBG_ERROR, "the ended download could not be closed");
            verdict.state = Failed;
            verdict.notifyFailure = true;
            verdict.startNext = false;
        }
        task->state = verdict.state;
        break;
    case DownloadTickVerdict::Stalled:
        StopDown(0, 0, name);
        task->state = Done;
        break;
    }
    if (verdict.startNext) {
        const DownloadTaskList* list = List();
        report.refused = StartNextWaiting(list ? list->indexOf(task) + 1 : 0, &report.started);
    }
    return report;
}

int DownloadRecManager::StartNextWaiting(int from, std::vector<std::string>* started)
{
    DownloadTaskList* list = List();
    if (!list)
        return 0;
    int refused = 0;
    for (int i = qMax(0, from); i < list->size(); ++i) {
        DownloadRecTask* next = list->at(i);
        if (next->state != Waiting)
            continue;
        NELTA_LOG(NELTA_DBG_ERROR, "start the next download: %s", next->saveName.c_str());
        // A running task and the one after it cannot trade places.
        next->orderButtons = false;
        if (i + 1 < list->size())
            list->at(i + 1)->orderButtons = false;
        if (started)
            started->push_back(next->saveName);
        // Copies: StartDown may not touch them, but they name the task it looks up.
        const std::string target = next->target, key = next->key, name = next->saveName;
        if (StartDown(0, 0, target.c_str(), key.c_str(), name.c_str()) == 0)
            return refused;
        next->state = Failed;
        ++refused;
    }
    return refused;
}
