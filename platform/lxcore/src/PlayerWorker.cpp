#include "PlayerWorker.h"

#include "AudioSink.h"
#include "FrameMailbox.h"
#include "NeltaDebug.h"
#include "PictureTally.h"
#include "PlayerShared.h"
#include "SeekCatchUp.h"

#include <utility>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace lxcore
{

PlayerWorker::~PlayerWorker()
{
    swr_free(&m_swr);
}

bool PlayerWorker::OpenItem(int index, bool announce)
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
                ev.login(item.uri, r, m_in->Reason());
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

bool PlayerWorker::OpenFrom(int first, bool wrap)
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

void PlayerWorker::MarkEnded(bool failed)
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
            ev.ended(m_in->Reason());
    });
}

void PlayerWorker::OnEnd(bool failed)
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
QSize PlayerWorker::ViewSize(const AVFrame* frame, std::shared_ptr<FrameMailbox>* mailbox)
{
    return ViewSize(QSize(frame->width, frame->height), frame->sample_aspect_ratio, mailbox);
}

QSize PlayerWorker::ViewSize(QSize picture, AVRational sampleAspect, std::shared_ptr<FrameMailbox>* mailbox)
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
int PlayerWorker::ScaleFlags(QSize picture, QSize size)
{
    const bool small = size.width() * 3 <= picture.width() && size.height() * 3 <= picture.height();
    return small ? SWS_POINT : SWS_FAST_BILINEAR;
}

QImage PlayerWorker::Render(const AVFrame* frame, QSize size)
{
    return m_scaler.Render(frame, size, ScaleFlags(QSize(frame->width, frame->height), size), m_pool, kPoolSize);
}

// Scaled as the decoder finishes the rows, while they are still in the processor's cache: by the end of a picture
// its top has left the cache, and scaling it then waits on memory for half its time. Not for the pictures a seek
// passes over, and only into a free buffer, as the scaling before the wait: the picture before this one is usually
// still being painted when this one starts, and the bands wait for its buffer.
void PlayerWorker::OnBand(const MediaInput::Band& band)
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
void PlayerWorker::Deliver(const AVFrame* frame, QImage early)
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

void PlayerWorker::OnAudio(const std::shared_ptr<AudioSink>& audio)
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

void PlayerWorker::Run()
{
    for (;;) {
        std::unique_lock<std::mutex> lk(s.m);
        if (m_tok->stop)
            break;
        if (TakeSeek(lk))
            continue;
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
            m_slotWait = true;
        }
        // A view paused between two pictures shows one more, the one it then keeps.
        const bool keepOne = s.paused && s.hasPos && !HasPicture(s.last);
        if (s.ended || (s.paused && !s.step && !m_forceShow && !keepOne)) {
            s.cv.wait(lk);
            continue;
        }
        const int speed = s.speed;
        // Not for a picture shown at once (after an open, a seek or a step), nor for a live stream, which plays
        // as it comes.
        const bool slotWait = std::exchange(m_slotWait, false) && !m_forceShow && !s.paused && !m_live;
        if (slotWait && WaitForSlot(lk, speed))
            continue;
        std::shared_ptr<AudioSink> audio = s.listen && speed == 1 ? s.audio : nullptr;
        lk.unlock();
        if (slotWait)
            s.counters.slotDecodeUs = lxlive::SteadyUs(Clock::now());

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

} // namespace lxcore
