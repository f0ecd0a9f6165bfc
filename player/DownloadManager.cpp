/*
 * Runs clip exports through the engine and queues them. In Start, a CLxDownload opens the engine's
 * cut; a thread then polls its progress, woken early by the engine's end callback, and posts the
 * final result through signalQueue. CDownloadManager holds waiting and running tasks and starts at
 * most one task per StartNextTask call. On the GUI thread it stops, closes, reports and frees each
 * finished task, then starts the next. Results cross threads only as (task, code) pairs copied
 * under a mutex.
 */
#include "DownloadManager.h"

#include "CLxFile.h"
#include "CLxFileDescList.h"
#include "LxBase.h"
#include "LxCore.h"
#include "LxFSBase.h"

#include "NeltaDebug.h"

#include <algorithm>

namespace
{
// The engine wakes the watch when a cut ends; this look is only the fallback.
constexpr unsigned kWatchMs = 1000;
} // namespace

CLxDownload::CLxDownload(const CLxFile& source, const CLxString& folder, unsigned format)
    : CLxThread(source.url.GetBuffer(), 0, 30), m_url(source.url), m_start(source.timeS), m_end(source.timeE),
      m_length(source.length), m_folder(folder), m_format(format)
{
    // Without a path, the display name stays empty and Commit passes null for it.
    if (!source.path.IsEmpty())
        m_displayName = source.path;
}

CLxDownload::~CLxDownload()
{
    // The watch thread stops before the engine closes, so it never polls a closed handle.
    ThreadStop();
    CloseEngine();
}

void CLxDownload::CloseEngine()
{
    // A second call does nothing, so Finish, a failed start and the destructor can all call it.
    if (!m_handle)
        return;
    LxDownloadStop(m_handle);
    // The clip took the next free name when its own was taken: the observers hear the one written.
    if (*LxDownloadGetFileName(m_handle))
        m_fileName.Copy(LxDownloadGetFileName(m_handle));
    LxDownloadDetachStream(m_handle, this, &CLxDownload::OnEngineEnd);
    LxDownloadClose(m_handle);
    m_handle = nullptr;
}

int CLxDownload::Start()
{
    if (IsRunning())
        return LXERR_BUSY;
    NELTA_LOG(NELTA_DBG_DETAIL, "download start");
    CLxString range;
    m_start.BuildISO8601(&range);
    CLxString source(m_url);
    // The engine source is the entry's URL plus the start time in ISO 8601 and the span m_end -
    // m_start as len.
    source.Append("&from=%s&len=%llu", range.GetBuffer(), static_cast<unsigned long long>(m_end - m_start));
    auto descs = std::make_unique<CLxFileDescList>();
    auto* desc = new CLxFileDesc(source.GetBuffer());
    desc->SetTimeS(m_start);
    desc->SetTimeE(m_end);
    desc->SetLength(m_length);
    descs->Add(desc);
    CLxString target;
    // Format 1 writes AVI and any other value writes ORV; the target folder goes in pathname.
    target.Append("filew://local/type=rec&format=%s&pathname=%s", m_format == 1 ? "avi" : "orv", m_folder.GetBuffer());
    // A proposed name is built first; further down, the engine's own name replaces it when the
    // engine reports one.
    LxFSFileNameBuildFile(desc, target.GetBuffer(), m_start, m_end, &m_fileName);
    int r = LxDownloadOpenFile(&m_handle, target.GetBuffer(), descs.get());
    if (r == 0) {
        LxDownloadAttachStream(m_handle, this, &CLxDownload::OnEngineEnd);
        r = LxDownloadStart(m_handle);
    }
    // A failed open, attach or engine start closes whatever was opened and returns the engine's
    // code.
    if (r != 0) {
        CloseEngine();
        return r;
    }
    if (*LxDownloadGetFileName(m_handle))
        m_fileName.Copy(LxDownloadGetFileName(m_handle));
    NELTA_LOG(NELTA_DBG_DETAIL, "thread start");
    r = ThreadStart();
    // Without a watch thread nothing would report the cut, so the engine is closed as well.
    if (r != 0)
        CloseEngine();
    return r;
}

int CLxDownload::OnEngineEnd(void*, unsigned, void*, void*)
{
    // The message carries only its code: its arrival makes GetMessage return early, and a message
    // the queue refuses is freed here.
    auto* wake = new CLxMessage(LXDOWNLOAD_FINISHED);
    // A full queue already wakes the watch.
    if (PostMessage(wake) != 0)
        delete wake;
    return 0;
}

void CLxDownload::Commit(unsigned result)
{
    // Empty names go out as null, so observers see null rather than an empty text.
    const char* name = m_displayName.IsEmpty() ? nullptr : m_displayName.GetBuffer();
    const char* file = m_fileName.IsEmpty() ? nullptr : m_fileName.GetBuffer();
    signalObservers.Commit(this, result, const_cast<char*>(name), const_cast<char*>(file));
}

int CLxDownload::ThreadProc()
{
    return QryProgress();
}

int CLxDownload::QryProgress()
{
    NELTA_LOG(NELTA_DBG_DETAIL, "start");
    while (IsRunning()) {
        LxDownloadGetProgress(m_handle, &m_state, &m_error, &m_progress);
        NELTA_LOG(NELTA_DBG_TRACE, "state = %d, error = %d, progress = %d", int(m_state), m_error, int(m_progress));
        if (m_state & LXDOWNLOAD_FINISHED) {
            // An engine error for which LxCoreWriteErrno gives 13 yields 0x100 + 13 = 0x10D; an
            // error matching no case yields kCutFailed.
            const unsigned result = m_error == 0                    ? kCutSuccess
                                    : m_error == LXERR_DISKFULL     ? kCutDiskFull
                                    : m_error == LXERR_NOREPLACE    ? kCutNoReplace
                                    : LxCoreWriteErrno(m_error) > 0 ? kCutWriteFailed + LxCoreWriteErrno(m_error)
                                                                    : kCutFailed;
            NELTA_LOG(NELTA_DBG_DETAIL, "stop, result = %d", int(result));
            // The watch posts once and leaves the loop; the queue, not this thread, tells the
            // observers.
            signalQueue.Commit(this, result, nullptr, nullptr);
            break;
        }
        CLxMessage* msg = nullptr;
        // Waits up to a second; the message itself is discarded.
        if (GetMessage(&msg, kWatchMs) == 0)
            delete msg;
    }
    NELTA_LOG(NELTA_DBG_DETAIL, "end");
    return 0;
}

CDownloadManager::CDownloadManager() : m_gui(std::make_unique<QObject>()) {}

CDownloadManager* CDownloadManager::GetInstance()
{
    static CDownloadManager* instance = new CDownloadManager();
    return instance;
}

void CDownloadManager::SetMaxRunning(int count)
{
    // A count of 0 or -3 becomes 1. StartNextTask then starts at most one waiting task, even when
    // several slots have just opened.
    m_maxRunning = std::max(1, count);
    StartNextTask();
}

int CDownloadManager::AddTask(CLxDownload** task, const CLxFile* source, const CLxString& folder, unsigned format,
                              CLxObject* receiver, LxSignalProc member)
{
    NELTA_LOG(NELTA_DBG_DETAIL, "task added");
    if (task)
        *task = nullptr;
    if (!source)
        return LXERR_FAIL;
    auto t = std::make_unique<CLxDownload>(*source, folder, format);
    // The listener is attached before the task is queued, so even a start that fails at once is
    // heard.
    if (receiver && member)
        t->signalObservers.Attach(receiver, member);
    if (task)
        *task = t.get();
    m_waiting.push_back(std::move(t));
    const int r = StartNextTask();
    // A full queue is no failure for the caller, because the task just waits its turn.
    return r == LXERR_QUEUEFULL ? 0 : r;
}

int CDownloadManager::AttachListener(CLxDownload* task, CLxObject* receiver, LxSignalProc member)
{
    if (!task)
        return LXERR_FAIL;
    return task->signalObservers.Attach(receiver, member);
}

int CDownloadManager::DetachListener(CLxDownload* task, CLxObject* receiver, LxSignalProc member)
{
    if (!task)
        return LXERR_FAIL;
    return task->signalObservers.Detach(receiver, member);
}

void CDownloadManager::DetachListenerEverywhere(CLxObject* receiver, LxSignalProc member)
{
    for (auto& t : m_waiting)
        t->signalObservers.Detach(receiver, member);
    for (auto& t : m_running)
        t->signalObservers.Detach(receiver, member);
}

int CDownloadManager::StartNextTask()
{
    NELTA_LOG(NELTA_DBG_DETAIL, "next task");
    // A start that fails at once is reported here and the loop goes on: the queue never recurses.
    int failed = 0;
    while (int(m_running.size()) < m_maxRunning) {
        if (m_waiting.empty())
            return failed ? failed : -9;
        std::unique_ptr<CLxDownload> t = std::move(m_waiting.front());
        m_waiting.pop_front();
        // The queue listens before Start, so the watch's result cannot arrive unheard.
        t->signalQueue.Attach(this, &CDownloadManager::OnTaskDone);
        const int r = t->Start();
        if (r == 0) {
            m_running.push_back(std::move(t));
            return 0;
        }
        failed = r;
        NELTA_LOG(NELTA_DBG_ERROR, "engine start failed: %d", r);
        // A task that failed to start is reported here and freed when t leaves scope; the loop
        // then tries the next waiting task.
        t->Commit(kCutFailed);
    }
    return LXERR_QUEUEFULL;
}

int CDownloadManager::OnTaskDone(void* sender, unsigned code, void*, void*)
{
    auto* t = static_cast<CLxDownload*>(sender);
    if (!t)
        return LXERR_ARG;
    {
        // Only the pointer and the code are stored; the task itself is not touched on this thread.
        std::lock_guard<std::mutex> lock(m_resultLock);
        m_results.emplace_back(t, code);
    }
    // The copies travel under the lock; the queued call carries nothing, so nothing crosses unguarded.
    QMetaObject::invokeMethod(
        m_gui.get(), [] { GetInstance()->TakeResults(); }, Qt::QueuedConnection);
    return 0;
}

void CDownloadManager::TakeResults()
{
    std::vector<std::pair<CLxDownload*, unsigned>> results;
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        // The swap empties the shared vector under the lock, so Finish runs unlocked, and results
        // posted meanwhile wait for the next call.
        results.swap(m_results);
    }
    for (const auto& result : results)
        Finish(result.first, result.second);
}

void CDownloadManager::Finish(CLxDownload* task, unsigned result)
{
    NELTA_LOG(NELTA_DBG_DETAIL, "task done");
    auto it = std::find_if(m_running.begin(), m_running.end(), [task](const auto& t) { return t.get() == task; });
    // A task that is no longer running has already been finished, and is ignored.
    if (it == m_running.end())
        return;
    std::unique_ptr<CLxDownload> t = std::move(*it);
    m_running.erase(it);
    // The watch has posted its last word: this waits only for it to leave.
    t->ThreadStop();
    // The engine closes before Commit, so the observers hear the file name it finally wrote.
    t->CloseEngine();
    t->Commit(result);
    t.reset();
    // The freed slot goes to the next waiting task.
    StartNextTask();
}
