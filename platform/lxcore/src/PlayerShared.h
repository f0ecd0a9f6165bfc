#pragma once

#include "LxCoreDefs.h"
#include "LxToldFailures.h"
#include "MediaInput.h"
#include "PlayerCore.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lxcore
{

class AudioSink;
class FrameMailbox;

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

inline bool HasPicture(const AVFrame* frame)
{
    return frame && frame->buf[0];
}

template <class F> void Emit(PlayerShared& s, const RunToken& tok, F&& f)
{
    std::lock_guard<std::recursive_mutex> guard(s.evMutex);
    if (!tok.stop)
        f(s.events);
}

} // namespace lxcore
