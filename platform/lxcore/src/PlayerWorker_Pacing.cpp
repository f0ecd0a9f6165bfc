#include "PlayerWorker.h"

#include "FrameMailbox.h"
#include "PictureTally.h"
#include "PlayerShared.h"

#include <QDateTime>

#include <utility>

namespace lxcore
{

namespace
{

// A picture later than this counts as late; far later than the second limit, the clock starts again from it.
constexpr int64_t kLateMs = 120;
constexpr int64_t kResyncMs = 1000;
// Behind the clock by more than these, pictures nothing refers to, then all but key frames, are left undecoded
// until the player has caught up: what the view cannot show in time is skipped before decoding, not after.
constexpr int64_t kSkipNonRefMs = 80;
constexpr int64_t kSkipNonKeyMs = 400;
// How long a picture waits for the one before it to be painted before it is posted anyway.
constexpr int kPaintWaitMs = 1000;

void KeepPicture(AVFrame** kept, const AVFrame* frame)
{
    if (!*kept)
        *kept = av_frame_alloc();
    if (*kept) {
        av_frame_unref(*kept);
        av_frame_ref(*kept, frame);
    }
}

int64_t NowEpochMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

double SpeedFactor(int code)
{
    if (code >= 2)
        return code;
    if (code <= -2)
        return 1.0 / -code;
    return 1.0;
}

} // namespace

void PlayerWorker::OnVideo()
{
    AVFrame* frame = m_in->Frame();
    s.counters.decoded++;
    if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT))
        s.counters.damaged++;
    QImage banded = m_bands.Take(frame);
    const int64_t ms = m_in->FrameMs();
    if (m_skipUntil >= 0 && !m_live) {
        if (ms + 500 / Fps() < m_skipUntil)
            return;
    }
    m_skipUntil = -1;
    const int64_t wall = m_live ? NowEpochMs() : m_wallStart + ms;

    bool stepping;
    int speed;
    {
        std::lock_guard<std::mutex> lk(s.m);
        stepping = s.step;
        speed = s.speed;
    }
    QImage early;
    if (!m_live && !m_forceShow && !stepping) {
        // Scaled now, if its bands were not scaled as it was decoded, while the picture is still in the
        // processor's cache: by its time the other views have run through the cache, and scaling then waited on
        // memory for half its time. Only into a free buffer: while the picture before is still to be painted, a
        // third buffer per view would cost more memory than the cache saves.
        std::shared_ptr<FrameMailbox> mailbox;
        const QSize size = ViewSize(frame, &mailbox);
        if (size.isValid() && banded.size() == size)
            early = std::move(banded);
        banded = QImage();
        if (early.isNull() && size.isValid() && FrameScaler::HasRoom(m_pool, kPoolSize))
            early = Render(frame, size);
        const auto now = Clock::now();
        if (m_needAnchor) {
            // Decoded at the view's slot, the picture is shown at once; any other waits for the slot, so that the
            // view's next pictures are decoded there too.
            m_anchor = std::exchange(m_atSlot, false) ? now : m_slot.Next(now, PeriodUs(speed));
            m_anchorMs = ms;
            m_needAnchor = false;
        }
        const auto due =
            m_anchor + std::chrono::microseconds(static_cast<int64_t>((ms - m_anchorMs) * 1000.0 / SpeedFactor(speed)));
        std::unique_lock<std::mutex> lk(s.m);
        bool interrupted = s.cv.wait_until(lk, due, [&] { return m_tok->stop.load() || s.CommandPending(); });
        // A seek or stop leaves this picture behind; a pause or a new speed shows it now, as it is decoded already.
        if (interrupted && (m_tok->stop || s.seekWall >= 0 || s.seekUriPending))
            return;
        lk.unlock();
        const int64_t lateMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - due).count();
        // A decoded picture is shown even when late; the skip level keeps the next ones from being late.
        if (lateMs > kResyncMs)
            m_needAnchor = true;
        if (lateMs > kLateMs)
            s.counters.late++;
        AdjustSkip(lateMs, speed, frame->key_frame);
    } else {
        m_needAnchor = true;
        m_atSlot = false;
    }
    {
        // Before the wait for the paint: a snapshot taken on the painting thread must not wait for it in turn.
        std::lock_guard<std::mutex> lk(s.m);
        if (s.snapWanted) {
            KeepPicture(&s.snap, frame);
            s.snapWanted = false;
            s.cv.notify_all();
        }
    }
    if (!WaitPainted())
        return;
    {
        std::lock_guard<std::mutex> lk(s.m);
        s.posWall = wall;
        s.hasPos = true;
        const bool still = s.paused || s.step || m_in->Draining();
        if (still)
            KeepPicture(&s.last, frame);
        else if (s.last)
            av_frame_unref(s.last);
        PictureTally& pictures = m_in->Pictures();
        if (still || m_wasStill)
            pictures.ResetPeak();
        else
            s.counters.pictures = qMax<uint64_t>(s.counters.pictures, pictures.Peak());
        m_wasStill = still;
        if (s.step) {
            s.step = false;
            s.paused = true;
        }
    }
    m_forceShow = false;
    Deliver(frame, early.isNull() ? std::move(banded) : std::move(early));
}

// Views resumed together (the operator's one click, a layout restored) would decode their next picture in the same
// instant, and then every picture after it: each waits for its own slot instead.
bool PlayerWorker::WaitForSlot(std::unique_lock<std::mutex>& lk, int speed)
{
    const auto slot = m_slot.Next(Clock::now(), PeriodUs(speed));
    if (s.cv.wait_until(lk, slot, [&] { return m_tok->stop.load() || s.CommandPending(); }))
        return true;
    s.counters.slotUs = lxlive::SteadyUs(slot);
    m_atSlot = true;
    return false;
}

double PlayerWorker::Fps() const
{
    // A stream that names no rate is taken as a camera's usual 25.
    return m_in->FrameRate() > 0 ? m_in->FrameRate() : 25;
}

int64_t PlayerWorker::PeriodUs(int speed) const
{
    return static_cast<int64_t>(1000000 / Fps() / SpeedFactor(speed));
}

// A picture is posted only once the one before it is painted, so none is replaced unseen; it is usually painted
// long before the next is due, and then nothing waits here.
bool PlayerWorker::WaitPainted()
{
    if (m_live)
        return true;
    std::unique_lock<std::mutex> lk(s.m);
    std::shared_ptr<FrameMailbox> mailbox = s.mailbox;
    if (!mailbox || mailbox->Ready())
        return true;
    auto command = [&] { return m_tok->stop.load() || s.seekWall >= 0 || s.seekUriPending; };
    s.waitingPaint = true;
    s.cv.wait_for(lk, std::chrono::milliseconds(kPaintWaitMs), [&] { return command() || mailbox->Ready(); });
    s.waitingPaint = false;
    return !command();
}

void PlayerWorker::SetSkip(int level)
{
    m_skipLevel = level;
    m_in->SetSkipFrame(level >= 2 ? AVDISCARD_NONKEY : level == 1 ? AVDISCARD_NONREF : AVDISCARD_DEFAULT);
}

void PlayerWorker::AdjustSkip(int64_t lateMs, int speed, bool keyFrame)
{
    std::shared_ptr<FrameMailbox> mailbox;
    {
        std::lock_guard<std::mutex> lk(s.m);
        mailbox = s.mailbox;
    }
    int level = 0;
    // From twice the speed on, half as late already skips to the next key frame: many pictures are behind.
    const int64_t nonKeyMs = speed >= 2 ? kSkipNonKeyMs / 2 : kSkipNonKeyMs;
    if (lateMs > nonKeyMs || (mailbox && !mailbox->Visible()))
        level = 2;
    else if (lateMs > kSkipNonRefMs || speed >= 8)
        level = 1;
    // Packets already inside a frame-threaded decoder were skipped at the old level: stay at the level that
    // keeps references whole.
    const AVCodecContext* c = m_in->VideoCodec();
    if (level == 2 && c && c->active_thread_type == FF_THREAD_FRAME)
        level = 1;
    // Only a key frame ends the skipping of all others: the pictures after it refer to nothing skipped.
    if (level < m_skipLevel && m_skipLevel == 2 && !keyFrame)
        return;
    if (level != m_skipLevel)
        SetSkip(level);
}

} // namespace lxcore
