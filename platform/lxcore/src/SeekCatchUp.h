#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lxcore
{

class PictureTally;

// Opens a decoder for a stream with that many threads; 0 or -1. With a tally, its pictures count there.
int OpenStreamDecoder(const AVStream* st, int threads, AVCodecContext** ctx, PictureTally* tally = nullptr);
int OpenStreamDecoder(const AVCodecParameters* par, AVRational timeBase, int threads, AVCodecContext** ctx,
                      PictureTally* tally = nullptr);

// The frame threads for seeks: the cores the views leave free, held by one catch-up at a time. Each thread
// holds pictures of its own, so sixteen views seeking at once must not each start eight, and threads beyond the
// free cores only wait for the views' own.
class CatchUpThreads
{
public:
    // Taken for a stream while a caller holds them, returned when it goes; none when fewer than two are free.
    static CatchUpThreads Take(const AVStream* st);
    // The cores the calling thread may run on: those of its affinity mask, which the catch-up's frame threads,
    // started from it, inherit.
    static int Cores();
    // Of those, the ones the views leave free now, at most eight.
    static int Budget();
    // The threads a catch-up in that stream may have now: the free cores, fewer for big pictures.
    static int For(const AVStream* st);

    CatchUpThreads() = default;
    ~CatchUpThreads();
    CatchUpThreads(CatchUpThreads&& other) noexcept;
    CatchUpThreads& operator=(CatchUpThreads&& other) noexcept;
    CatchUpThreads(const CatchUpThreads&) = delete;
    CatchUpThreads& operator=(const CatchUpThreads&) = delete;

    int Count() const { return m_count; }

private:
    int m_count = 0;
};

// A seek's catch-up: the pictures from the key frame a seek lands on up to the next key frame are decoded by
// frame threads, as fast as the machine allows; at that next key frame the frame-threaded decoder retires, its
// last pictures (the sought one among them) come out, and only then does the input's one-thread decoder spend
// a key frame's time on the held packet. The object holds the budget's threads for exactly its lifetime, so they
// come back however the catch-up ends: handed over, at the end of the file, on another seek or a close.
class SeekCatchUp
{
public:
    // Null when another catch-up holds the threads, too few cores are free or no decoder opens.
    static std::unique_ptr<SeekCatchUp> Start(const AVStream* st, AVDiscard skip);
    ~SeekCatchUp();
    SeekCatchUp(const SeekCatchUp&) = delete;
    SeekCatchUp& operator=(const SeekCatchUp&) = delete;

    // The frame-threaded decoder while it still takes packets, else null.
    AVCodecContext* Decoding() const { return m_retiring ? nullptr : m_fast; }
    // A video packet read during the catch-up. The key frame that ends it is held, and the frame-threaded decoder
    // gives out its last pictures.
    void Send(AVPacket* packet);
    void SetSkipFrame(AVDiscard skip) { m_fast->skip_frame = skip; }
    // At the end of the file: the frame-threaded decoder gives out what it holds.
    void Drain();
    // 0 with a picture, AVERROR_EOF once the catch-up is over (its last picture given out), or another error.
    int Receive(AVFrame* frame);
    // Once over: the key frame that ended the catch-up, for the input's own decoder (null at the end of the file).
    AVPacket* TakeHeld();

    // Every catch-up decoder's pictures, for measurements.
    static const PictureTally& Pictures();
    // How many decoders were made ready ahead of a seek (PrepareDecoder), for measurements.
    static int DecodersMadeReady();
    // How many catch-ups found no decoder ready and opened their own, for measurements.
    static int DecodersOpenedForSeeks();
    // Measures the cores the views keep busy decoding; each view calls it from its own thread as it decodes.
    static void SampleLoad();

    // A frame-threaded decoder opened ahead of time for a later seek in this stream, warmed on that key frame: a
    // seek's catch-up then starts decoding at once, into memory already in place. One for the whole process (only
    // one catch-up holds the threads at a time), kept while any input is open; a catch-up's decoder stays as the
    // next one. Does nothing while a fitting one is ready, or one for another stream that still plays, so a view
    // may call it at each key frame.
    static void PrepareDecoder(const AVStream* st, const AVPacket* key);
    static void InputOpened();
    static void InputClosed();

private:
    SeekCatchUp() = default;

    CatchUpThreads m_threads;
    AVCodecContext* m_fast = nullptr;
    // The key frame that ended the catch-up, for the input's own decoder once the frame-threaded one is drained.
    AVPacket* m_held = nullptr;
    bool m_keySeen = false;
    bool m_retiring = false;
    // Every picture given out: the decoder can wait as it is for the next seek, which flushes it.
    bool m_drained = false;
    // The stream whose parameter sets the decoder holds, to keep it ready for the next seek in it.
    AVCodecParameters* m_stream = nullptr;
    // This catch-up's stream, while the decoder still holds another's parameter sets: given with the first packet.
    AVCodecParameters* m_switchTo = nullptr;
    AVRational m_timeBase{0, 1};
};

} // namespace lxcore
