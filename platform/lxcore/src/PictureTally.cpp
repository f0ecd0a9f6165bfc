#include "PictureTally.h"

#include "PicturePool.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lxcore
{

namespace
{

struct HeldPicture {
    std::shared_ptr<PictureTally> tally;
    AVBufferRef* buffer;
    // Made on a frame thread and released on another: the hand-over between them is FFmpeg's own, so the
    // fields are published here where the checker and the language can see it.
    std::atomic<bool> made{false};
};

} // namespace

void PictureTally::Attach(AVCodecContext* c)
{
    c->opaque = this;
    c->get_buffer2 = &PictureTally::GetBuffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
    // Else each frame thread would wait for the caller's next call to get a picture, one thread after another.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    c->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

// Frame threads call this from their own threads.
int PictureTally::GetBuffer(AVCodecContext* c, AVFrame* frame, int flags)
{
    const int r = PicturePool::GetBuffer(c, frame, flags);
    if (r < 0 || !frame->buf[0])
        return r;
    auto* tally = static_cast<PictureTally*>(c->opaque);
    // The picture's first plane stands for the whole picture: it goes when the last reference to the picture goes.
    auto* held = new HeldPicture{tally->shared_from_this(), frame->buf[0]};
    held->made.store(true, std::memory_order_release);
    AVBufferRef* wrapped = av_buffer_create(frame->buf[0]->data, frame->buf[0]->size, &PictureTally::Release, held, 0);
    if (!wrapped) {
        delete held;
        av_frame_unref(frame);
        return AVERROR(ENOMEM);
    }
    frame->buf[0] = wrapped;
    const int live = ++tally->m_live;
    int peak = tally->m_peak.load();
    while (live > peak && !tally->m_peak.compare_exchange_weak(peak, live)) {
    }
    return 0;
}

void PictureTally::Release(void* opaque, uint8_t*)
{
    auto* held = static_cast<HeldPicture*>(opaque);
    (void)held->made.load(std::memory_order_acquire);
    av_buffer_unref(&held->buffer);
    --held->tally->m_live;
    delete held;
}

} // namespace lxcore
