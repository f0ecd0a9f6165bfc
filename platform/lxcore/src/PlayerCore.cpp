/*
 * Runs one view's playback. The control calls here only change the PlayerShared state under its
 * mutex and wake its condition variable; a PlayerWorker, run on a thread of its own, acts on that
 * state. Start makes a fresh RunToken for each run. Stop sets that token's stop flag and waits a
 * bounded time, after which a stuck worker is detached and left with its own share of the state.
 * Pictures reach the screen through the VideoSurface's mailbox, and the frames kept in the shared
 * state serve Snapshot and Refresh.
 */
#include "PlayerCore.h"

#include "AudioSink.h"
#include "FrameRender.h"
#include "LxCoreDefs.h"
#include "LxSysFiles.h"
#include "LxSysWriteFailure.h"
#include "LxToldFailures.h"
#include "MediaInput.h"
#include "PlayerShared.h"
#include "PlayerWorker.h"
#include "VideoSurface.h"

#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libswscale/swscale.h>
}

namespace lxcore
{

namespace
{

// How long Stop waits for the thread before leaving it to finish alone (a stream stuck in a network call).
constexpr int kStopWaitMs = 3000;
// How long a snapshot of a playing view waits for its next picture (a sixteenth of the speed shows one in 640 ms).
constexpr int kSnapWaitMs = 2000;

} // namespace

// The state is held by a shared_ptr, so a worker thread that outlives this object still has it,
// and the surface's wake can test whether it is gone.
PlayerCore::PlayerCore(QWidget* host) : m_shared(std::make_shared<PlayerShared>())
{
    SetHost(host);
}

PlayerCore::~PlayerCore()
{
    // The callbacks are emptied before the worker is told to stop. SetListen(false) then drops the
    // audio sink outside the lock.
    ClearEvents();
    Stop();
    SetListen(false);
    if (m_surface) {
        // A QObject may only be deleted on its own thread; from any other thread it is handed to
        // that thread's event loop with deleteLater.
        if (QThread::currentThread() == m_surface->thread())
            delete m_surface.data();
        else
            m_surface->deleteLater();
    }
}

void PlayerCore::SetEvents(PlayerEvents events)
{
    std::lock_guard<std::recursive_mutex> guard(m_shared->evMutex);
    m_shared->events = std::move(events);
}

void PlayerCore::ClearEvents()
{
    std::lock_guard<std::recursive_mutex> guard(m_shared->evMutex);
    m_shared->events = PlayerEvents();
}

void PlayerCore::SetItems(std::vector<PlayItem> items, std::unique_ptr<MediaInput> firstOpened)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    // The opened input is paired with the first item's uri. Without an input, or without items,
    // the uri is empty.
    m_shared->probedUri = firstOpened && !items.empty() ? items.front().uri : std::string();
    m_shared->probed = std::move(firstOpened);
    m_shared->items = std::move(items);
    // A failure list shared with other players is left as it is; only a list of this player's own
    // is emptied for the new items.
    if (!m_shared->toldShared)
        m_shared->told->Clear();
    m_shared->current = -1;
}

void PlayerCore::ShareTold(std::shared_ptr<CLxToldFailures> told)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    m_shared->toldShared = told != nullptr;
    // Passing null goes back to a list of this player's own, a new empty one.
    m_shared->told = told ? std::move(told) : std::make_shared<CLxToldFailures>();
}

void PlayerCore::AddItems(std::vector<PlayItem> items)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    for (PlayItem& it : items)
        m_shared->items.push_back(std::move(it));
}

void PlayerCore::RemoveItems(const std::vector<std::string>& uris)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    auto& items = m_shared->items;
    for (const std::string& uri : uris) {
        // An entry taken off the list is forgotten: added again, its failure is told again.
        m_shared->told->Forget(uri);
        // For each uri given, only its first entry is taken off. current moves down when the
        // removed entry came before it, so it still names the same item: current 3 with entry 1
        // removed becomes 2. Removing the current entry itself leaves the index where it was,
        // which now names the entry after it.
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].uri != uri)
                continue;
            items.erase(items.begin() + static_cast<long>(i));
            if (m_shared->current > static_cast<int>(i))
                --m_shared->current;
            break;
        }
    }
}

bool PlayerCore::HasItems() const
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    return !m_shared->items.empty();
}

void PlayerCore::ClearItems()
{
    // Stop takes the same mutex itself, so it runs before the lock here is taken.
    Stop();
    std::lock_guard<std::mutex> lk(m_shared->m);
    m_shared->items.clear();
    m_shared->probed.reset();
    m_shared->current = -1;
    m_shared->ended = m_shared->error = false;
}

int PlayerCore::Start()
{
    PlayerShared& s = *m_shared;
    std::unique_lock<std::mutex> lk(s.m);
    // With no items there is nothing to play: LXERR_NOSOURCE. A run already going is left alone
    // and reports success.
    if (s.items.empty())
        return LXERR_NOSOURCE;
    if (s.running)
        return LXERR_OK;
    // A worker of an earlier run that is still joinable is joined first, because assigning a new
    // thread to a joinable std::thread calls std::terminate.
    if (s.thread.joinable())
        s.thread.join();
    // Each run gets a token of its own. A detached worker of an earlier run keeps its own stop and
    // done flags and never sees those of the new run.
    s.token = std::make_shared<RunToken>();
    s.running = true;
    s.paused = s.step = s.anchorReset = s.seekUriPending = false;
    s.seekWall = -1;
    s.ended = s.error = s.hasPos = false;
    s.current = -1;
    auto shared = m_shared;
    auto token = s.token;
    // The worker captures shared and token by value, so both stay alive even when it is left
    // detached. The inner braces destroy the worker before done is set, so a join in Stop also
    // waits for its cleanup.
    s.thread = std::thread([shared, token] {
        {
            PlayerWorker w(shared, token);
            w.Run();
        }
        std::lock_guard<std::mutex> g(shared->m);
        token->done = true;
        shared->cv.notify_all();
    });
    return LXERR_OK;
}

void PlayerCore::Stop()
{
    PlayerShared& s = *m_shared;
    std::unique_lock<std::mutex> lk(s.m);
    if (!s.running)
        return;
    // The token is copied so that the wait below still reads this run's done flag.
    std::shared_ptr<RunToken> token = s.token;
    token->stop = true;
    s.cv.notify_all();
    // Stop called on the worker's own thread can neither wait for itself nor join itself, so that
    // thread is detached.
    const bool self = s.thread.get_id() == std::this_thread::get_id();
    // Waits up to kStopWaitMs (3000 ms) for done. The wait releases the mutex so the worker can
    // take it to finish.
    if (!self)
        s.cv.wait_for(lk, std::chrono::milliseconds(kStopWaitMs), [&] { return token->done; });
    // A worker that did not finish in time is detached and ends alone; its own copies of shared
    // and token keep alive what it uses.
    if (token->done && !self)
        s.thread.join();
    else
        s.thread.detach();
    s.running = false;
    s.paused = s.step = false;
    s.hasPos = false;
    s.ended = false;
    // av_frame_free also sets the pointers to null, so the next run starts with no kept or
    // snapshot frame.
    av_frame_free(&s.last);
    av_frame_free(&s.snap);
    s.snapWanted = false;
    if (s.audio)
        s.audio->Flush();
    lk.unlock();
    // The clear is queued to the surface's own thread after the lock is released. The guard is
    // checked there, since the surface may be gone by the time the call runs.
    if (m_surface)
        QMetaObject::invokeMethod(
            m_surface.data(),
            [surface = m_surface] {
                if (surface)
                    surface->Clear();
            },
            Qt::QueuedConnection);
}

int PlayerCore::Pause()
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    if (!m_shared->running)
        return LXERR_BUSY;
    m_shared->paused = true;
    m_shared->cv.notify_all();
    // The sink is flushed on a pause, as it is on a seek, a speed change and Stop.
    if (m_shared->audio)
        m_shared->audio->Flush();
    return LXERR_OK;
}

int PlayerCore::Resume()
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    if (!m_shared->running)
        return LXERR_BUSY;
    m_shared->paused = false;
    m_shared->step = false;
    m_shared->anchorReset = true;
    // A playing view keeps no picture.
    if (m_shared->last && !m_shared->ended)
        av_frame_unref(m_shared->last);
    m_shared->cv.notify_all();
    return LXERR_OK;
}

int PlayerCore::Step()
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    // Step is refused before a run and after the end. Otherwise it pauses the player and raises
    // step.
    if (!m_shared->running || m_shared->ended)
        return LXERR_BUSY;
    m_shared->paused = true;
    m_shared->step = true;
    m_shared->cv.notify_all();
    return LXERR_OK;
}

int PlayerCore::SeekWall(int64_t wallMs)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    if (!m_shared->running)
        return LXERR_BUSY;
    // Only a local item can be sought. A network current item is refused with LXERR_FAIL before
    // the time is checked; a time of 0 or less gives LXERR_ARG. With current still -1 the check
    // passes.
    int cur = m_shared->current;
    if (cur >= 0 && cur < static_cast<int>(m_shared->items.size()) && m_shared->items[cur].network)
        return LXERR_FAIL;
    if (wallMs <= 0)
        return LXERR_ARG;
    // Only one request is held: a second SeekWall before this one is taken replaces it.
    m_shared->seekWall = wallMs;
    m_shared->cv.notify_all();
    if (m_shared->audio)
        m_shared->audio->Flush();
    return LXERR_OK;
}

int PlayerCore::SeekItem(const std::string& uri)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    // The uri must be on the list even when nothing runs, so an unknown uri gives LXERR_NOSOURCE
    // ahead of LXERR_BUSY.
    bool found = false;
    for (const PlayItem& it : m_shared->items)
        found = found || it.uri == uri;
    if (!found)
        return LXERR_NOSOURCE;
    if (!m_shared->running)
        return LXERR_BUSY;
    m_shared->seekUri = uri;
    m_shared->seekUriPending = true;
    m_shared->cv.notify_all();
    return LXERR_OK;
}

uint32_t PlayerCore::State() const
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    const PlayerShared& s = *m_shared;
    // The flags combine. A list with items and a paused run reads LXSTATE_OPEN | LXSTATE_PAUSED;
    // with no run, LXSTATE_IDLE is added.
    uint32_t st = 0;
    if (!s.items.empty())
        st |= LXSTATE_OPEN;
    if (!s.running)
        st |= LXSTATE_IDLE;
    if (s.ended)
        st |= LXSTATE_END;
    if (s.paused)
        st |= LXSTATE_PAUSED;
    if (s.error)
        st |= LXSTATE_ERROR;
    return st;
}

bool PlayerCore::WallTime(int64_t* wallMs) const
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    // Start and Stop both clear hasPos, so no time is given until the current run has a position
    // again.
    if (!m_shared->running || !m_shared->hasPos)
        return false;
    *wallMs = m_shared->posWall;
    return true;
}

bool PlayerCore::ValidSpeed(int code)
{
    // Only powers of two up to 16 are valid, and the negative ones stop at -2. 0, -1 and every
    // other code are refused.
    switch (code) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case -2:
    case -4:
    case -8:
    case -16:
        return true;
    default:
        return false;
    }
}

void PlayerCore::SetSpeed(int code)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    // An invalid code is not refused; it falls back to 1.
    m_shared->speed = ValidSpeed(code) ? code : 1;
    m_shared->anchorReset = true;
    m_shared->cv.notify_all();
    if (m_shared->audio)
        m_shared->audio->Flush();
}

int PlayerCore::Speed() const
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    return m_shared->speed;
}

void PlayerCore::SetMode(int mode)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    m_shared->mode = mode;
}

void PlayerCore::SetListen(bool on)
{
    // The sink is both dropped and made outside the lock: drop is destroyed after the block ends,
    // and AudioSink::Create runs unlocked.
    std::shared_ptr<AudioSink> drop;
    bool create;
    {
        std::lock_guard<std::mutex> lk(m_shared->m);
        m_shared->listen = on;
        create = on && !m_shared->audio;
        if (!on)
            drop.swap(m_shared->audio);
    }
    if (!create)
        return;
    std::shared_ptr<AudioSink> sink = AudioSink::Create();
    std::lock_guard<std::mutex> lk(m_shared->m);
    // The lock was free while the sink was made. If listening was turned off, or another call has
    // already set a sink, this new sink is dropped.
    if (sink && m_shared->listen && !m_shared->audio) {
        sink->SetVolume(m_shared->volume);
        m_shared->audio = sink;
    }
}

void PlayerCore::SetVolume(int volume)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    // The clamped volume is kept, so a sink made later starts at it.
    m_shared->volume = qBound(0, volume, 100);
    if (m_shared->audio)
        m_shared->audio->SetVolume(m_shared->volume);
}

void PlayerCore::SetDisplayScale(int mode, float ratio)
{
    {
        std::lock_guard<std::mutex> lk(m_shared->m);
        m_shared->scaleMode = mode;
        m_shared->ratio = ratio;
    }
    // Refresh redraws at once a kept picture of a paused or ended player with the new scale.
    Refresh();
}

void PlayerCore::GetDisplayScale(int* mode, float* ratio) const
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    *mode = m_shared->scaleMode;
    *ratio = m_shared->ratio;
}

int PlayerCore::Snapshot(const std::string& path, bool bmp, std::string* written)
{
    AVFrame* frame = nullptr;
    {
        PlayerShared& s = *m_shared;
        std::unique_lock<std::mutex> lk(s.m);
        // With no position there is no picture: LXERR_NOSOURCE. A kept picture is cloned at once.
        // A playing view instead raises snapWanted and waits up to kSnapWaitMs (2000 ms) for a
        // picture, or less if the run is stopped.
        if (!s.hasPos)
            return LXERR_NOSOURCE;
        if (HasPicture(s.last)) {
            frame = av_frame_clone(s.last);
        } else if (s.running && !s.ended) {
            std::shared_ptr<RunToken> token = s.token;
            s.snapWanted = true;
            s.cv.wait_for(lk, std::chrono::milliseconds(kSnapWaitMs),
                          [&] { return HasPicture(s.snap) || HasPicture(s.last) || token->stop.load(); });
            s.snapWanted = false;
            if (HasPicture(s.snap))
                frame = av_frame_clone(s.snap);
            else if (HasPicture(s.last))
                frame = av_frame_clone(s.last);
            // The snapshot frame is emptied after use, so the next request waits for a new
            // picture.
            if (s.snap)
                av_frame_unref(s.snap);
        }
        if (!frame)
            return LXERR_NOSOURCE;
    }
    // The clone is rendered at its own size with bicubic scaling, outside the lock.
    QImage image = FrameScaler().Render(frame, QSize(frame->width, frame->height), SWS_BICUBIC);
    av_frame_free(&frame);
    if (image.isNull())
        return LXERR_FAIL;
    // Written whole into a file of its own, then given the name or the next free one: never over a file.
    std::string work;
    const int fd = LxSys::CreateNoReplace(path, ".part", &work);
    if (fd < 0)
        return LxCoreWriteError(errno);
    close(fd);
    QFile file(QString::fromLocal8Bit(work.c_str()));
    // The save only counts when opening, encoding (JPG at quality 90, or BMP), flushing and
    // closing all succeed.
    bool saved = file.open(QIODevice::WriteOnly) && image.save(&file, bmp ? "BMP" : "JPG", 90) && file.flush();
    file.close();
    saved = saved && file.error() == QFileDevice::NoError;
    if (!saved) {
        // QFile keeps no errno: the folder tells why, while the cut piece still takes its room.
        const int error = LxSys::WriteFailureErrno(QString::fromLocal8Bit(work.c_str()));
        unlink(work.c_str());
        return LxCoreWriteError(error);
    }
    if (LxSys::PlaceNoReplace(work, path, written) != 0) {
        const int error = errno;
        unlink(work.c_str());
        // EOPNOTSUPP from placing the file gives LXERR_NOREPLACE; every other errno goes through
        // LxCoreWriteError.
        return error == EOPNOTSUPP ? LXERR_NOREPLACE : LxCoreWriteError(error);
    }
    return LXERR_OK;
}

void PlayerCore::SetHost(QWidget* host)
{
    // The same host needs nothing. A null host deletes the surface and drops the shared mailbox
    // with it.
    if (m_surface && m_surface->parentWidget() == host)
        return;
    if (!host) {
        delete m_surface.data();
        std::lock_guard<std::mutex> lk(m_shared->m);
        m_shared->mailbox.reset();
        return;
    }
    // An existing surface moves to the new host and keeps its mailbox and wake.
    if (m_surface) {
        m_surface->SetHost(host);
        return;
    }
    m_surface = new VideoSurface(host);
    // A painted picture lets the player post the next one.
    m_surface->Mailbox()->SetWake([weak = std::weak_ptr<PlayerShared>(m_shared)] {
        if (auto shared = weak.lock()) {
            // Only a player waiting for the paint is woken; one waiting for its picture's time sleeps on.
            std::lock_guard<std::mutex> lk(shared->m);
            if (shared->waitingPaint)
                shared->cv.notify_all();
        }
    });
    std::lock_guard<std::mutex> lk(m_shared->m);
    m_shared->mailbox = m_surface->Mailbox();
}

QWidget* PlayerCore::Host() const
{
    return m_surface ? m_surface->parentWidget() : nullptr;
}

void PlayerCore::Refresh()
{
    if (!m_surface)
        return;
    AVFrame* frame = nullptr;
    int mode;
    float ratio;
    std::shared_ptr<FrameMailbox> mailbox;
    {
        std::lock_guard<std::mutex> lk(m_shared->m);
        // A running player repaints with its next picture; a paused one draws its last picture again.
        if (HasPicture(m_shared->last) && m_shared->hasPos && (m_shared->paused || m_shared->ended))
            frame = av_frame_clone(m_shared->last);
        mode = m_shared->scaleMode;
        ratio = m_shared->ratio;
        mailbox = m_shared->mailbox;
    }
    // Rendering happens outside the lock. The picture is fitted to the mailbox's target size,
    // using the scale mode and ratio read under the lock.
    if (frame && mailbox) {
        QImage image =
            FrameScaler().Render(frame, FitPicture(frame, mailbox->TargetSize(), mode, ratio), SWS_FAST_BILINEAR);
        if (!image.isNull())
            mailbox->Post(std::move(image));
    }
    av_frame_free(&frame);
    // The repaint is queued whether or not a picture was posted.
    QMetaObject::invokeMethod(
        m_surface.data(),
        [surface = m_surface] {
            if (surface)
                surface->update();
        },
        Qt::QueuedConnection);
}

void PlayerCore::SetBackground(const QColor& color)
{
    if (m_surface)
        m_surface->SetBackground(color);
}

void PlayerCore::SetDrawnHook(std::function<void()> hook)
{
    if (m_surface)
        m_surface->SetDrawnHook(std::move(hook));
}

const PlayerCounters& PlayerCore::Counters() const
{
    // The counters are returned by reference into the shared state, without taking the lock.
    return m_shared->counters;
}

uint64_t PlayerCore::Painted() const
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    // Without a mailbox, that is with no host, the count is 0.
    return m_shared->mailbox ? m_shared->mailbox->painted.load() : 0;
}

} // namespace lxcore
