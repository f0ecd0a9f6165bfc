#include "DownloadManager.h"

#include "CLxFile.h"
#include "CLxFileDescList.h"
#include "CLxGuard.h"
#include "LxBase.h"
#include "LxCore.h"
#include "LxFSBase.h"

#include "PlayerLog.h"

#include <memory>

CLxDownload::CLxDownload(const CLxFile& source, const CLxString& folder, unsigned format)
    : CLxThread(source.url.GetBuffer(), 0, 30), m_url(source.url), m_start(source.timeS), m_end(source.timeE),
      m_length(source.length), m_folder(folder), m_format(format)
{
    if (!source.path.IsEmpty())
        m_displayName = source.path;
}

CLxDownload::~CLxDownload()
{
    ThreadStop();
    CloseEngine();
}

void CLxDownload::CloseEngine()
{
    if (!m_handle)
        return;
    LxDownloadStop(m_handle);
    LxDownloadClose(m_handle);
    m_handle = nullptr;
}

int CLxDownload::Start()
{
    if (IsRunning())
        return -7;
    NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CLxDownload::Start", "download start");
    CLxString range;
    m_start.BuildISO8601(&range);
    CLxString source(m_url);
    source.Append("&from=%s&len=%llu", range.GetBuffer(), static_cast<unsigned long long>(m_end - m_start));
    auto descs = std::make_unique<CLxFileDescList>();
    auto* desc = new CLxFileDesc(source.GetBuffer());
    desc->SetTimeS(m_start);
    desc->SetTimeE(m_end);
    desc->SetLength(m_length);
    descs->Add(desc);
    CLxString target;
    target.Append("filew://local/type=rec&format=%s&pathname=%s", m_format == 1 ? "avi" : "orv", m_folder.GetBuffer());
    LxFSFileNameBuildFile(desc, target.GetBuffer(), m_start, m_end, &m_fileName);
    int r = LxDownloadOpenFile(&m_handle, target.GetBuffer(), descs.get());
    if (r == 0)
        r = LxDownloadStart(m_handle);
    if (r != 0) {
        CloseEngine();
        return r;
    }
    if (*LxDownloadGetFileName(m_handle))
        m_fileName.Copy(LxDownloadGetFileName(m_handle));
    NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CLxDownload::Start", "thread start");
    r = ThreadStart();
    if (r != 0)
        CloseEngine();
    return r;
}

void CLxDownload::Commit(unsigned result)
{
    const char* name = m_displayName.IsEmpty() ? nullptr : m_displayName.GetBuffer();
    const char* file = m_fileName.IsEmpty() ? nullptr : m_fileName.GetBuffer();
    // observers first: the queue may hand the task over for freeing
    if (signalObservers.GetCount())
        signalObservers.Commit(this, result, const_cast<char*>(name), const_cast<char*>(file));
    if (signalQueue.GetCount())
        signalQueue.Commit(this, result, const_cast<char*>(name), const_cast<char*>(file));
}

int CLxDownload::ThreadProc()
{
    return QryProgress();
}

int CLxDownload::QryProgress()
{
    NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CLxDownload::QryProgress", "start");
    while (IsRunning()) {
        if (!m_handle) {
            Commit(kCutFailed);
            break;
        }
        LxDownloadGetProgress(m_handle, &m_state, &m_error, &m_progress);
        NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_TRACE, "CLxDownload::QryProgress",
                          "state = %d, error = %d, progress = %d, stop = %d", int(m_state), m_error, int(m_progress),
                          int(m_stopCount));
        const bool ended = m_state & LXDOWNLOAD_FINISHED;
        if (ended)
            ++m_stopCount;
        if (m_stopCount >= 2 && ended) {
            const unsigned result = m_error == 0 ? kCutSuccess : m_error == LXERR_DISKFULL ? kCutDiskFull : kCutFailed;
            NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CLxDownload::QryProgress", "stop, result = %d",
                              int(result));
            m_stopCount = 0;
            Commit(result);
            break;
        }
        CLxMessage* msg = nullptr;
        if (GetMessage(&msg, 1) == 0)
            delete msg;
        LxSleepMS(1000);
    }
    NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CLxDownload::QryProgress", "end");
    return 0;
}

CDownloadManager* CDownloadManager::GetInstance()
{
    static CDownloadManager* instance = new CDownloadManager();
    return instance;
}

void CDownloadManager::ReapFinished()
{
    std::list<CLxDownload*> reap;
    {
        CLxGuard guard(m_runningLock);
        for (auto it = m_finished.begin(); it != m_finished.end();) {
            if (!(*it)->IsRunning()) {
                reap.push_back(*it);
                it = m_finished.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (CLxDownload* t : reap)
        delete t; // joins a thread that has left its body; never called on a task's own thread
}

int CDownloadManager::AddTask(CLxDownload** task, const CLxFile* source, const CLxString& folder, unsigned format,
                              CLxObject* receiver, LxSignalProc member)
{
    NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CDownloadManager::AddTask", "task added");
    if (task)
        *task = nullptr;
    if (!source)
        return -1;
    ReapFinished();
    auto* t = new CLxDownload(*source, folder, format);
    if (receiver && member)
        t->signalObservers.Attach(receiver, member);
    {
        CLxGuard guard(m_waitingLock);
        m_waiting.push_back(t);
    }
    if (task)
        *task = t;
    const int r = StartNextTask();
    return r == -27 ? 0 : r;
}

int CDownloadManager::AttachListener(CLxDownload* task, CLxObject* receiver, LxSignalProc member)
{
    if (!task)
        return -1;
    return task->signalObservers.Attach(receiver, member);
}

int CDownloadManager::DetachListener(CLxDownload* task, CLxObject* receiver, LxSignalProc member)
{
    if (!task)
        return -1;
    return task->signalObservers.Detach(receiver, member);
}

int CDownloadManager::StartNextTask()
{
    NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CDownloadManager::StartNextTask", "next task");
    // A start that fails at once is handled here and the loop goes on: the queue never recurses.
    int failed = 0;
    for (;;) {
        {
            CLxGuard guard(m_runningLock);
            if (m_running.size() >= maxRunning)
                return -27;
        }
        CLxDownload* t = nullptr;
        {
            CLxGuard guard(m_waitingLock);
            if (m_waiting.empty())
                return failed ? failed : -9;
            t = m_waiting.front();
            m_waiting.pop_front();
        }
        {
            CLxGuard guard(m_runningLock);
            m_running.push_back(t);
        }
        t->signalQueue.Attach(this, &CDownloadManager::OnTaskDone);
        const int r = t->Start();
        if (r == 0)
            return 0;
        // tell the operator, free the slot, try the next clip
        failed = r;
        NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_ERROR, "CDownloadManager::StartNextTask", "engine start failed: %d",
                          r);
        t->signalQueue.Detach(this, &CDownloadManager::OnTaskDone);
        t->Commit(kCutFailed);
        {
            CLxGuard guard(m_runningLock);
            m_running.remove(t);
            m_finished.push_back(t);
        }
    }
}

int CDownloadManager::OnTaskDone(void* sender, unsigned, void*, void*)
{
    NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CDownloadManager::OnTaskDone", "task done");
    auto* t = static_cast<CLxDownload*>(sender);
    if (!t)
        return -4;
    if (t->IsRunning()) {
        NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CDownloadManager::OnTaskDone", "thread stop");
        t->ThreadStop(); // on its own thread: asks the body to end, does not wait for itself
        t->CloseEngine();
        NeltaDBG_Printf_f(kPlayerLogMask, NELTA_DBG_DETAIL, "CDownloadManager::OnTaskDone", "download stop");
    }
    t->signalQueue.Detach(this, &CDownloadManager::OnTaskDone);
    {
        CLxGuard guard(m_runningLock);
        m_running.remove(t);
        m_finished.push_back(t);
    }
    StartNextTask();
    return 0;
}

int CDownloadManager::WaitingCount()
{
    CLxGuard guard(m_waitingLock);
    return int(m_waiting.size());
}

int CDownloadManager::RunningCount()
{
    CLxGuard guard(m_runningLock);
    return int(m_running.size());
}
