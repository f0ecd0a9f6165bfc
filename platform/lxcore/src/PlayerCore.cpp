#include "PlayerCore.h"

#include "AudioSink.h"
#include "FrameRender.h"
#include "LxCoreDefs.h"
#include "LxSysFiles.h"
#include "LxToldFailures.h"
#include "MediaInput.h"
#include "NeltaDebug.h"
#include "PictureTally.h"
#include "SeekCatchUp.h"
#include "VideoSurface.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace lxcore
{

using Clock = std::chrono::steady_clock;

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
// How long Stop waits for the thread before leaving it to finish alone (a stream stuck in a network call).
constexpr int kStopWaitMs = 3000;
// How long a snapshot of a playing view waits for its next picture (a sixteenth of the speed shows one in 640 ms).
constexpr int kSnapWaitMs = 2000;

bool HasPicture(const AVFrame* frame)
{
    return frame && frame->buf[0];
}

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

struct RunToken {
    std::atomic<bool> stop{false};
    bool done = false;
};

struct PlayerShared {
    mutable std::mutex m;
    std::condition_variable cv;

    std::shared_ptr<RunToken> token;
    std::thread thread;
    bool running = false;

    bool paused = false;
    bool step = false;
    bool anchorReset = false;
    int64_t seekWall = -1;
    bool seekUriPending = false;
    std::string seekUri;

    int speed = 1;
    int mode = LXPLAYMODE_LIST;
    int scaleMode = LXSCALE_FILL;
    float ratio = 0;

    std::vector<PlayItem> items;
    // The first file as the caller's check opened it, taken over by the first open.
    std::unique_ptr<MediaInput> probed;
    std::string probedUri;
    // Local items of this list that failed, told once each. Shared: the record of the caller's list, which the
    // caller writes as it tells a failure and clears when the list is opened anew; this player only reads it.
    std::shared_ptr<CLxToldFailures> told = std::make_shared<CLxToldFailures>();
    bool toldShared = false;
    int current = -1;
    bool ended = false;
    bool error = false;
    bool hasPos = false;
    int64_t posWall = 0;
    // The picture shown last, kept only while the view stands on it (paused, stepping, at the end of its source):
    // a playing view's decoder holds no picture beyond those its stream refers to.
    AVFrame* last = nullptr;
    // A snapshot of a playing view takes the next picture shown.
    bool snapWanted = false;
    AVFrame* snap = nullptr;

    std::shared_ptr<FrameMailbox> mailbox;
    bool waitingPaint = false;
    bool listen = false;
    int volume = 50;
    std::shared_ptr<AudioSink> audio;

    PlayerCounters counters;

    std::recursive_mutex evMutex;
    PlayerEvents events;

    ~PlayerShared()
    {
        av_frame_free(&last);
        av_frame_free(&snap);
    }

    bool CommandPending() const { return seekWall >= 0 || seekUriPending || paused || anchorReset; }
};

namespace
{

template <class F> void Emit(PlayerShared& s, const RunToken& tok, F&& f)
{
    std::lock_guard<std::recursive_mutex> guard(s.evMutex);
    if (!tok.stop)
        f(s.events);
}

class Worker
{
public:
    Worker(std::shared_ptr<PlayerShared> shared, std::shared_ptr<RunToken> token)
        : m_sp(std::move(shared)), s(*m_sp), m_tok(std::move(token))
    {
    }
    ~Worker() { swr_free(&m_swr); }

    void Run();

private:
    bool OpenItem(int index, bool announce);
    bool OpenFrom(int first, bool wrap);
    void OnEnd(bool failed);
    void OnVideo();
    void OnAudio(const std::shared_ptr<AudioSink>& audio);
    QSize ViewSize(const AVFrame* frame, std::shared_ptr<FrameMailbox>* mailbox);
    QSize ViewSize(QSize picture, AVRational sampleAspect, std::shared_ptr<FrameMailbox>* mailbox);
    static int ScaleFlags(QSize picture, QSize size);
    QImage Render(const AVFrame* frame, QSize size);
    void OnBand(const MediaInput::Band& band);
    void Deliver(const AVFrame* frame, QImage early);
    void MarkEnded(bool failed);
    bool WaitPainted();
    void SetSkip(int level);
    void AdjustSkip(int64_t lateMs, int speed, bool keyFrame);

    std::shared_ptr<PlayerShared> m_sp;
    PlayerShared& s;
    std::shared_ptr<RunToken> m_tok;

    std::unique_ptr<MediaInput> m_in = std::make_unique<MediaInput>();
    int m_open = -1;
    bool m_skipped = false;
    bool m_live = false;
    int64_t m_wallStart = 0;
    Clock::time_point m_anchor;
    int64_t m_anchorMs = 0;
    bool m_needAnchor = true;
    int64_t m_skipUntil = -1;
    bool m_forceShow = false;
    // 0 decodes every picture, 1 skips those nothing refers to, 2 decodes key frames only.
    int m_skipLevel = 0;
    // Stood on a picture since the last one shown while playing: the pictures held then are not the playing ones.
    bool m_wasStill = true;
    FrameScaler m_scaler;
    // The picture being decoded, scaled band by band into the pool.
    BandScaler m_bands;
    // Pictures cycle through two buffers: one painted, one being written. A picture posted before the one before it
    // was painted (the painter stalled) gets a buffer of its own.
    static constexpr int kPoolSize = 2;
    QImage m_pool[kPoolSize];
    SwrContext* m_swr = nullptr;
    int m_swrRate = 0;
    int m_swrFormat = -1;
    int m_swrChannels = 0;
};

bool Worker::OpenItem(int index, bool announce)
{
    PlayItem item;
    {
        std::lock_guard<std::mutex> lk(s.m);
        if (index < 0 || index >= static_cast<int>(s.items.size()))
            return false;
        item = s.items[index];
    }
    int r = 0;
    std::unique_ptr<MediaInput> probed;
    {
        std::lock_guard<std::mutex> lk(s.m);
        if (s.probed && s.probedUri == item.uri)
            probed = std::move(s.probed);
        s.probed.reset();
    }
    const bool opened = probed != nullptr;
    // One stat instead of an open: a file told as unplayable is passed over quietly until it changes.
    LxFileStamp stamp;
    if (!opened && !item.network) {
        stamp = LxFileStamp::Of(item.source);
        std::lock_guard<std::mutex> lk(s.m);
        if (s.told->Known(item.uri, stamp))
            return false;
    }
    if (opened)
        m_in = std::move(probed);
    m_in->SetInterrupt(&m_tok->stop);
    m_in->SetBandHook([this](const MediaInput::Band& band) { OnBand(band); });
    if (!opened)
        r = m_in->Open(item.source, item.network, 1);
    // A worker that Stop gave up waiting for must not touch the state of a later run.
    if (m_tok->stop)
        return false;
    if (item.network)
        Emit(s, *m_tok, [&](PlayerEvents& ev) {
            if (ev.login)
                ev.login(item.uri, r);
        });
    if (r != 0) {
        NELTA_LOG(NELTA_DBG_WARNING, "cannot open item %d (%d): %s", index, r, m_in->Failure().c_str());
        if (item.network)
            return false;
        {
            std::lock_guard<std::mutex> lk(s.m);
            if (!s.toldShared && !s.told->Note(item.uri, stamp))
                return false;
        }
        Emit(s, *m_tok, [&](PlayerEvents& ev) {
            if (ev.failed)
                ev.failed(index, item, r, m_in->FailureCause(), m_in->Failure());
        });
        return false;
    }
    int64_t start = item.wallStartMs;
    if (!item.network && start <= 0) {
        start = m_in->EmbeddedStartMs();
    }
    {
        std::lock_guard<std::mutex> lk(s.m);
        if (index < static_cast<int>(s.items.size()) && s.items[index].uri == item.uri) {
            s.items[index].wallStartMs = start;
            if (s.items[index].wallEndMs <= start)
                s.items[index].wallEndMs = start + m_in->DurationMs();
        }
        s.current = index;
        s.ended = false;
        s.error = false;
    }
    m_open = index;
    m_live = item.network;
    m_wallStart = start;
    m_needAnchor = true;
    m_forceShow = true;
    m_skipUntil = -1;
    m_skipLevel = 0;
    if (announce)
        Emit(s, *m_tok, [&](PlayerEvents& ev) {
            if (ev.fileStarted)
                ev.fileStarted(index, item);
        });
    return true;
}

bool Worker::OpenFrom(int first, bool wrap)
{
    int count;
    {
        std::lock_guard<std::mutex> lk(s.m);
        count = static_cast<int>(s.items.size());
    }
    m_skipped = false;
    for (int n = 0; n < count; ++n) {
        int idx = first + n;
        if (idx >= count) {
            if (!wrap)
                break;
            idx -= count;
        }
        if (m_tok->stop)
            return false;
        if (OpenItem(idx, true))
            return true;
        m_skipped = true;
    }
    return false;
}

void Worker::MarkEnded(bool failed)
{
    if (m_tok->stop)
        return;
    {
        std::lock_guard<std::mutex> lk(s.m);
        s.ended = true;
        s.error = s.error || failed;
    }
    if (s.audio)
        s.audio->Flush();
    Emit(s, *m_tok, [&](PlayerEvents& ev) {
        if (ev.ended)
            ev.ended();
    });
}

void Worker::OnEnd(bool failed)
{
    if (m_live) {
        m_in->Close();
        MarkEnded(failed);
        return;
    }
    int mode;
    {
        std::lock_guard<std::mutex> lk(s.m);
        mode = s.mode;
    }
    if (mode == LXPLAYMODE_SINGLE_LOOP && !failed) {
        m_in->SeekMs(0);
        m_needAnchor = true;
        return;
    }
    if (mode == LXPLAYMODE_LIST || mode == LXPLAYMODE_LIST_LOOP) {
        m_in->Close();
        if (OpenFrom(m_open + 1, mode == LXPLAYMODE_LIST_LOOP))
            return;
        // Files of the list that could not be opened (deleted, damaged) leave the end marked as failed.
        failed = failed || m_skipped;
    }
    MarkEnded(failed);
}

// The view's mailbox and the size a picture takes in it; an invalid size when the view shows none.
QSize Worker::ViewSize(const AVFrame* frame, std::shared_ptr<FrameMailbox>* mailbox)
{
    return ViewSize(QSize(frame->width, frame->height), frame->sample_aspect_ratio, mailbox);
}

QSize Worker::ViewSize(QSize picture, AVRational sampleAspect, std::shared_ptr<FrameMailbox>* mailbox)
{
    int mode;
    float ratio;
    {
        std::lock_guard<std::mutex> lk(s.m);
        *mailbox = s.mailbox;
        mode = s.scaleMode;
        ratio = s.ratio;
    }
    return *mailbox ? FitPicture(picture, sampleAspect, (*mailbox)->TargetSize(), mode, ratio) : QSize();
}

// One pass from the decoder's format straight to the view's size. Down to a third or less, two-tap filtering
// samples no more of the picture than taking the nearest pixel does, and costs half again as much.
int Worker::ScaleFlags(QSize picture, QSize size)
{
    const bool small = size.width() * 3 <= picture.width() && size.height() * 3 <= picture.height();
    return small ? SWS_POINT : SWS_FAST_BILINEAR;
}

QImage Worker::Render(const AVFrame* frame, QSize size)
{
    return m_scaler.Render(frame, size, ScaleFlags(QSize(frame->width, frame->height), size), m_pool, kPoolSize);
}

// Scaled as the decoder finishes the rows, while they are still in the processor's cache: by the end of a picture
// its top has left the cache, and scaling it then waits on memory for half its time. Not for the pictures a seek
// passes over, and only into a free buffer, as the scaling before the wait: the picture before this one is usually
// still being painted when this one starts, and the bands wait for its buffer.
void Worker::OnBand(const MediaInput::Band& band)
{
    if (band.y == 0) {
        m_bands.Drop();
        if (m_skipUntil >= 0)
            return;
        const QSize picture(band.width, band.height);
        std::shared_ptr<FrameMailbox> mailbox;
        const QSize size = ViewSize(picture, band.buffer->sample_aspect_ratio, &mailbox);
        if (!m_bands.Begin(band.buffer, picture, size, ScaleFlags(picture, size), m_pool, kPoolSize))
            return;
    }
    m_bands.Add(band.buffer, band.y, band.rows);
}

// `early` is the picture scaled before the wait for its time; a view resized meanwhile gets it scaled again.
void Worker::Deliver(const AVFrame* frame, QImage early)
{
    std::shared_ptr<FrameMailbox> mailbox;
    const QSize size = ViewSize(frame, &mailbox);
    if (!mailbox)
        return;
    QImage image = early.size() == size ? std::move(early) : Render(frame, size);
    if (image.isNull())
        return;
    s.counters.shown++;
    if (!mailbox->Post(std::move(image)))
        s.counters.replaced++;
}

void Worker::OnVideo()
{
    AVFrame* frame = m_in->Frame();
    s.counters.decoded++;
    s.counters.damaged += frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT);
    QImage banded = m_bands.Take(frame);
    const int64_t ms = m_in->FrameMs();
    if (m_skipUntil >= 0 && !m_live) {
        double fps = m_in->FrameRate() > 0 ? m_in->FrameRate() : 25;
        if (ms + 500 / fps < m_skipUntil)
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
            m_anchor = now;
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

// A picture is posted only once the one before it is painted, so none is replaced unseen; it is usually painted
// long before the next is due, and then nothing waits here.
bool Worker::WaitPainted()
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

void Worker::SetSkip(int level)
{
    m_skipLevel = level;
    m_in->SetSkipFrame(level >= 2 ? AVDISCARD_NONKEY : level == 1 ? AVDISCARD_NONREF : AVDISCARD_DEFAULT);
}

void Worker::AdjustSkip(int64_t lateMs, int speed, bool keyFrame)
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

void Worker::OnAudio(const std::shared_ptr<AudioSink>& audio)
{
    AVFrame* f = m_in->Frame();
    if (!audio || f->nb_samples <= 0)
        return;
    const QAudioFormat& fmt = audio->Format();
    if (!m_swr || m_swrRate != f->sample_rate || m_swrFormat != f->format ||
        m_swrChannels != f->ch_layout.nb_channels) {
        swr_free(&m_swr);
        AVChannelLayout out;
        av_channel_layout_default(&out, fmt.channelCount());
        if (swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_S16, fmt.sampleRate(), &f->ch_layout,
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return;
        }
        m_swrRate = f->sample_rate;
        m_swrFormat = f->format;
        m_swrChannels = f->ch_layout.nb_channels;
    }
    int outSamples = swr_get_out_samples(m_swr, f->nb_samples);
    if (outSamples <= 0)
        return;
    QByteArray buffer(outSamples * fmt.channelCount() * 2, Qt::Uninitialized);
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer.data());
    int got = swr_convert(m_swr, &out, outSamples, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got > 0)
        audio->Push(buffer.constData(), got * fmt.channelCount() * 2);
}

void Worker::Run()
{
    for (;;) {
        std::unique_lock<std::mutex> lk(s.m);
        if (m_tok->stop)
            break;
        if (s.seekUriPending) {
            std::string uri = s.seekUri;
            s.seekUriPending = false;
            int idx = -1;
            for (size_t i = 0; i < s.items.size(); ++i)
                if (s.items[i].uri == uri) {
                    idx = static_cast<int>(i);
                    break;
                }
            lk.unlock();
            // A file that was just opened and has shown nothing yet is already at its start.
            const bool atStart = idx == m_open && m_forceShow;
            // A file that cannot be opened is reported and play goes on with the next one.
            if (idx >= 0 && !atStart && !OpenFrom(idx, false))
                MarkEnded(true);
            continue;
        }
        if (s.seekWall >= 0 && !m_live) {
            const int64_t target = s.seekWall;
            s.seekWall = -1;
            int idx = -1;
            for (size_t i = 0; i < s.items.size(); ++i) {
                const PlayItem& it = s.items[i];
                if (it.wallStartMs > 0 && target >= it.wallStartMs && target <= it.wallEndMs) {
                    idx = static_cast<int>(i);
                    break;
                }
            }
            if (idx < 0)
                idx = m_open >= 0 ? m_open : 0;
            lk.unlock();
            // At the end of a list the last file is closed already; a seek opens it again.
            if ((idx != m_open || !m_in->IsOpen()) && !OpenItem(idx, true)) {
                MarkEnded(true);
                continue;
            }
            int64_t rel = qBound<int64_t>(0, target - m_wallStart, qMax<int64_t>(0, m_in->DurationMs()));
            // The pictures from the key frame up to the target are decoded by frame threads, as fast as the
            // machine allows; steady play goes back to one thread at the next key frame.
            SetSkip(0);
            m_in->SeekMs(rel, rel > 0);
            m_skipUntil = rel;
            m_forceShow = true;
            lk.lock();
            s.ended = false;
            continue;
        }
        s.seekWall = -1;
        if (m_open < 0 && !s.ended) {
            int first = s.current >= 0 ? s.current : 0;
            lk.unlock();
            if (!OpenFrom(first, false))
                MarkEnded(true);
            continue;
        }
        if (s.anchorReset) {
            s.anchorReset = false;
            m_needAnchor = true;
        }
        // A view paused between two pictures shows one more, the one it then keeps.
        const bool keepOne = s.paused && s.hasPos && !HasPicture(s.last);
        if (s.ended || (s.paused && !s.step && !m_forceShow && !keepOne)) {
            s.cv.wait(lk);
            continue;
        }
        const int speed = s.speed;
        std::shared_ptr<AudioSink> audio = s.listen && speed == 1 ? s.audio : nullptr;
        lk.unlock();

        m_in->EnableAudio(audio != nullptr);
        const bool catchingUp = m_in->CatchingUp();
        MediaInput::Result r = m_in->Next();
        if (!catchingUp && m_in->CatchingUp()) {
            s.counters.fastSeeks++;
            s.counters.catchUpThreads =
                qMax<uint64_t>(s.counters.catchUpThreads, uint64_t(qMax(0, m_in->VideoCodec()->thread_count)));
        }
        if (catchingUp && !m_in->CatchingUp()) {
            s.counters.catchUpPictures = qMax<uint64_t>(s.counters.catchUpPictures, SeekCatchUp::Pictures().Peak());
        }
        if (m_tok->stop)
            break;
        if (r == MediaInput::Video)
            OnVideo();
        else if (r == MediaInput::Audio)
            OnAudio(audio);
        else
            OnEnd(r == MediaInput::Error);
    }
    m_in->Close();
}

} // namespace

PlayerCore::PlayerCore(QWidget* host) : m_shared(std::make_shared<PlayerShared>())
{
    SetHost(host);
}

PlayerCore::~PlayerCore()
{
    ClearEvents();
    Stop();
    SetListen(false);
    if (m_surface) {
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
    m_shared->probedUri = firstOpened && !items.empty() ? items.front().uri : std::string();
    m_shared->probed = std::move(firstOpened);
    m_shared->items = std::move(items);
    if (!m_shared->toldShared)
        m_shared->told->Clear();
    m_shared->current = -1;
}

void PlayerCore::ShareTold(std::shared_ptr<CLxToldFailures> told)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    m_shared->toldShared = told != nullptr;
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
    if (s.items.empty())
        return LXERR_NOSOURCE;
    if (s.running)
        return LXERR_OK;
    if (s.thread.joinable())
        s.thread.join();
    s.token = std::make_shared<RunToken>();
    s.running = true;
    s.paused = s.step = s.anchorReset = s.seekUriPending = false;
    s.seekWall = -1;
    s.ended = s.error = s.hasPos = false;
    s.current = -1;
    auto shared = m_shared;
    auto token = s.token;
    s.thread = std::thread([shared, token] {
        {
            Worker w(shared, token);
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
    std::shared_ptr<RunToken> token = s.token;
    token->stop = true;
    s.cv.notify_all();
    const bool self = s.thread.get_id() == std::this_thread::get_id();
    if (!self)
        s.cv.wait_for(lk, std::chrono::milliseconds(kStopWaitMs), [&] { return token->done; });
    if (token->done && !self)
        s.thread.join();
    else
        s.thread.detach();
    s.running = false;
    s.paused = s.step = false;
    s.hasPos = false;
    s.ended = false;
    av_frame_free(&s.last);
    av_frame_free(&s.snap);
    s.snapWanted = false;
    if (s.audio)
        s.audio->Flush();
    lk.unlock();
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
    int cur = m_shared->current;
    if (cur >= 0 && cur < static_cast<int>(m_shared->items.size()) && m_shared->items[cur].network)
        return LXERR_FAIL;
    if (wallMs <= 0)
        return LXERR_ARG;
    m_shared->seekWall = wallMs;
    m_shared->cv.notify_all();
    if (m_shared->audio)
        m_shared->audio->Flush();
    return LXERR_OK;
}

int PlayerCore::SeekItem(const std::string& uri)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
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
    if (!m_shared->running || !m_shared->hasPos)
        return false;
    *wallMs = m_shared->posWall;
    return true;
}

bool PlayerCore::ValidSpeed(int code)
{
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
    if (sink && m_shared->listen && !m_shared->audio) {
        sink->SetVolume(m_shared->volume);
        m_shared->audio = sink;
    }
}

void PlayerCore::SetVolume(int volume)
{
    std::lock_guard<std::mutex> lk(m_shared->m);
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
            if (s.snap)
                av_frame_unref(s.snap);
        }
        if (!frame)
            return LXERR_NOSOURCE;
    }
    QImage image = FrameScaler().Render(frame, QSize(frame->width, frame->height), SWS_BICUBIC);
    av_frame_free(&frame);
    if (image.isNull())
        return LXERR_FAIL;
    // Written whole into a file of its own, then given the name or the next free one: never over a file.
    std::string work;
    const int fd = LxSys::CreateNoReplace(path, ".part", &work);
    if (fd < 0)
        return errno == ENOSPC ? LXERR_DISKFULL : LXERR_FAIL;
    close(fd);
    QFile file(QString::fromLocal8Bit(work.c_str()));
    bool saved = file.open(QIODevice::WriteOnly) && image.save(&file, bmp ? "BMP" : "JPG", 90) && file.flush();
    file.close();
    saved = saved && file.error() == QFileDevice::NoError;
    if (!saved) {
        unlink(work.c_str());
        return LXERR_FAIL;
    }
    if (LxSys::PlaceNoReplace(work, path, written) != 0) {
        const int error = errno;
        unlink(work.c_str());
        return error == EOPNOTSUPP ? LXERR_NOREPLACE : error == ENOSPC ? LXERR_DISKFULL : LXERR_FAIL;
    }
    return LXERR_OK;
}

void PlayerCore::SetHost(QWidget* host)
{
    if (m_surface && m_surface->parentWidget() == host)
        return;
    if (!host) {
        delete m_surface.data();
        std::lock_guard<std::mutex> lk(m_shared->m);
        m_shared->mailbox.reset();
        return;
    }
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
    if (frame && mailbox) {
        QImage image =
            FrameScaler().Render(frame, FitPicture(frame, mailbox->TargetSize(), mode, ratio), SWS_FAST_BILINEAR);
        if (!image.isNull())
            mailbox->Post(std::move(image));
    }
    av_frame_free(&frame);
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
    return m_shared->counters;
}

uint64_t PlayerCore::Painted() const
{
    std::lock_guard<std::mutex> lk(m_shared->m);
    return m_shared->mailbox ? m_shared->mailbox->painted.load() : 0;
}

} // namespace lxcore
