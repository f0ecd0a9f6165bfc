#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lxcore
{

// Opens a decoder for a stream with that many threads; 0 or -1.
int OpenStreamDecoder(const AVStream* st, int threads, AVCodecContext** ctx);

// The frame threads for seeks: one budget of the machine's cores for the whole process, held by one catch-up
// at a time. Each thread holds pictures of its own, so sixteen views seeking at once must not each start eight.
class CatchUpThreads
{
public:
    // Taken while a caller holds them, returned when it goes.
    static CatchUpThreads Take();
    static int Budget();

    CatchUpThreads() = default;
    ~CatchUpThreads();
    CatchUpThreads(CatchUpThreads&& other) noexcept;
    CatchUpThreads& operator=(CatchUpThreads&& other) noexcept;
    CatchUpThreads(const CatchUpThreads&) = delete;
    CatchUpThreads& operator=(const CatchUpThreads&) = delete;

    int Count() const { return m_held ? Budget() : 0; }

private:
    bool m_held = false;
};

// A seek's catch-up: the pictures from the key frame a seek lands on up to the next key frame are decoded by
// frame threads, as fast as the machine allows; at that next key frame the frame-threaded decoder retires, its
// last pictures (the sought one among them) come out, and only then does the input's one-thread decoder spend
// a key frame's time on the held packet. The object holds the budget's threads for exactly its lifetime, so they
// come back however the catch-up ends: handed over, at the end of the file, on another seek or a close.
class SeekCatchUp
{
public:
    // Null when another catch-up holds the threads or no decoder opens.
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
    // 0 with a picture, AVERROR_EOF once the catch-up is over (the held key frame then went to `next`), or
    // another error.
    int Receive(AVFrame* frame, AVCodecContext* next);

    // A frame-threaded decoder opened ahead of time for a later seek in this stream: a seek's catch-up then starts
    // decoding at once instead of first starting its threads. One for the whole process (only one catch-up holds
    // the threads at a time), kept while any input is open.
    static void PrepareDecoder(const AVStream* st);
    static void InputOpened();
    static void InputClosed();

private:
    SeekCatchUp() = default;

    CatchUpThreads m_threads;
    AVCodecContext* m_fast = nullptr;
    // The key frame that ended the catch-up, for the one-thread decoder once the frame-threaded one is drained.
    AVPacket* m_held = nullptr;
    bool m_keySeen = false;
    bool m_retiring = false;
};

} // namespace lxcore
