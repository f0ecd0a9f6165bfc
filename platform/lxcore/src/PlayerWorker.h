#pragma once

#include "FrameRender.h"
#include "MediaInput.h"
#include "PaceSlot.h"

#include <QImage>
#include <QSize>

#include <chrono>
#include <memory>
#include <mutex>

struct SwrContext;

namespace lxcore
{

class AudioSink;
class FrameMailbox;
struct PlayerShared;
struct RunToken;

using Clock = std::chrono::steady_clock;

// Plays a player's list on the player's own thread, paced by the clock and the speed, until its run is stopped.
class PlayerWorker
{
public:
    PlayerWorker(std::shared_ptr<PlayerShared> shared, std::shared_ptr<RunToken> token)
        : m_sp(std::move(shared)), s(*m_sp), m_tok(std::move(token))
    {
    }
    ~PlayerWorker();

    void Run();

private:
    // Takes up a pending seek, with the lock held; true when it did.
    bool TakeSeek(std::unique_lock<std::mutex>& lk);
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
    // Before the first picture decoded after a resume or a new speed: waits, with the lock held, for the view's slot;
    // true when a command or a stop came first.
    bool WaitForSlot(std::unique_lock<std::mutex>& lk, int speed);
    // The time between two pictures at that speed.
    double Fps() const;
    int64_t PeriodUs(int speed) const;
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
    // The view's place in the picture period, held while it plays.
    PaceSlot m_slot = PaceSlot::Take();
    // Resumed or given a new speed: the next picture is decoded at the view's slot.
    bool m_slotWait = false;
    // The picture being decoded was started at the view's slot: it is shown at once, and the clock starts from it.
    bool m_atSlot = false;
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

} // namespace lxcore
