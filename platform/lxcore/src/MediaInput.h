#pragma once

#include "LxStreamReason.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lxlive
{
class LiveInput;
}

namespace lxcore
{

class PictureTally;
class SeekCatchUp;

// Wall-clock start of an opened local recording: its .orv tag, else its creation time, else the file's
// modification time less its duration. The player and the clip export agree through this one rule.
int64_t SourceWallStartMs(AVFormatContext* fmt, const std::string& path);

// One opened source: demuxes and decodes its first video stream and, when asked, its first audio stream.
// Timestamps are milliseconds relative to the start of the source.
class MediaInput
{
public:
    enum Result { Error = -1, End = 0, Video = 1, Audio = 2 };

    // Rows [y, y + rows) of a picture of width x height that the input's own decoder has just finished; final
    // unless the picture comes out damaged. `buffer` is the decoder's, which may hold more lines than the picture.
    struct Band {
        const AVFrame* buffer;
        int width;
        int height;
        int y;
        int rows;
    };

    MediaInput();
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // A flag that, once set, ends a blocking open or read of the source; it must outlive the input.
    void SetInterrupt(const std::atomic<bool>* stop) { m_stop = stop; }
    // Opens a local path (network false) or a stream URL; 0 or a negative code. An H.264 RTSP stream is read by the
    // player's own live input, which hands out each picture as soon as it is whole and each decoded picture at its
    // time; other streams by FFmpeg.
    int Open(const std::string& source, bool network, int decodeThreads = 1);
    void Close();
    bool IsOpen() const { return m_fmt != nullptr || m_live != nullptr; }
    // Why the last Open failed, in FFmpeg's words where it gave any; empty after a good open.
    const std::string& Failure() const { return m_failure; }
    // What kind of failure that was (LXFAIL_*), from the file's own state where FFmpeg's words are vague.
    int FailureCause() const { return m_cause; }
    // Of a stream: why the last Open failed, or why Next ended it (None while it plays).
    LxStreamReason Reason() const { return m_reason; }

    // Decodes until a frame is ready. The frame stays valid until the next call.
    Result Next();
    AVFrame* Frame() const { return m_frame; }
    int64_t FrameMs() const { return m_frameMs; }

    // Jumps to the key frame at or before relMs; the caller skips frames until it reaches relMs, and the pictures
    // before it that nothing refers to are not decoded at all. With catchUp and relMs well past that key frame, the
    // pictures up to the next key frame are decoded by frame threads when the process's budget is free; the
    // input's own decoder holds no pictures meanwhile.
    int SeekMs(int64_t relMs, bool catchUp = false);

    void EnableAudio(bool on) { m_audioOn = on; }
    bool HasAudio() const { return m_audioIndex >= 0; }
    AVCodecContext* AudioCodec() const { return m_audioCtx; }
    // The decoder the next video packets go to.
    AVCodecContext* VideoCodec() const;
    // Which pictures the video decoders leave out (fast play, a late player); a seek's catch-up follows it too.
    void SetSkipFrame(AVDiscard skip);
    // Opens ahead of time the frame-threaded decoder a later seek's catch-up in this source takes over.
    bool CatchingUp() const { return m_catchUp != nullptr; }
    // Told each band as the input's own one-thread decoder finishes it, top to bottom, on the thread that calls
    // Next. Only while each picture comes out as soon as it is decoded; a seek's catch-up tells none.
    void SetBandHook(std::function<void(const Band&)> hook) { m_bandHook = std::move(hook); }
    // The source is read to its end: the pictures still coming out are its last.
    bool Draining() const { return m_draining; }
    // The pictures of this input's own decoder (not those of a seek's catch-up).
    PictureTally& Pictures() const { return *m_pictures; }

    int64_t DurationMs() const { return m_durationMs; }
    // Wall-clock start written in the source itself (.orv tags or creation time), 0 when unknown.
    int64_t EmbeddedStartMs() const { return m_embeddedStartMs; }
    double FrameRate() const { return m_frameRate; }
    int Width() const { return m_videoCtx ? m_videoCtx->width : 0; }
    int Height() const { return m_videoCtx ? m_videoCtx->height : 0; }

private:
    void SetOpenFailure(const std::string& source, bool network, int code);
    int64_t ToMs(int64_t ts, int streamIndex) const;
    int OpenVideoDecoder();
    const AVCodecParameters* VideoParameters() const;
    AVRational TimeBase(int streamIndex) const;
    int ReadPacket();
    // At the first video packet after a seek (the key frame it landed on): the catch-up when the target lies far
    // enough past it.
    void DecideCatchUp(const AVPacket* key);

    static int Interrupted(void* stop);
    static void TellBand(AVCodecContext* c, const AVFrame* buffer, int offset[AV_NUM_DATA_POINTERS], int y, int type,
                         int rows);
    // What the video decoder may leave out of that packet.
    AVDiscard SkipFor(const AVPacket* packet);

    AVFormatContext* m_fmt = nullptr;
    // A live stream the player reads itself, in place of m_fmt.
    std::unique_ptr<lxlive::LiveInput> m_live;
    AVCodecContext* m_videoCtx = nullptr;
    AVCodecContext* m_audioCtx = nullptr;
    // A seek's catch-up while it runs; the one-thread decoder above takes over from it.
    std::unique_ptr<SeekCatchUp> m_catchUp;
    std::shared_ptr<PictureTally> m_pictures;
    std::function<void(const Band&)> m_bandHook;
    int m_decodeThreads = 1;
    AVDiscard m_skip = AVDISCARD_DEFAULT;
    // The target of a seek whose catch-up is still to be decided, -1 when none.
    int64_t m_catchUpTargetMs = -1;
    // A seek's target until the decoding reaches it, -1 when none: before it, the pictures nothing refers to are
    // never shown, and not decoded either.
    int64_t m_seekTargetMs = -1;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    bool m_audioOn = false;
    bool m_draining = false;
    // A file, not a stream: it can be sought.
    bool m_seekable = false;
    int64_t m_startTs = 0;
    int64_t m_frameMs = 0;
    int64_t m_durationMs = 0;
    int64_t m_embeddedStartMs = 0;
    double m_frameRate = 0;
    const std::atomic<bool>* m_stop = nullptr;
    std::string m_failure;
    int m_cause = 0;
    LxStreamReason m_reason = LxStreamReason::None;
};

} // namespace lxcore
