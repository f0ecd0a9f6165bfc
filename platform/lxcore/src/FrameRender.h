#pragma once

#include <QImage>
#include <QSize>

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;

namespace lxcore
{

// The size a picture takes in a window of size target under a display scale mode.
QSize FitPicture(const AVFrame* frame, QSize target, int mode, float ratio);
// Converts (and scales) decoded pictures to RGB32 images, reusing its conversion state between calls. A picture
// made smaller is first scaled in its own YUV format and then converted at the new size: cheaper than both at once.
class FrameScaler
{
public:
    FrameScaler() = default;
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // With a pool, an image of it that nobody else holds any more is written again instead of a new one.
    QImage Render(const AVFrame* frame, QSize size, int flags, QImage* pool = nullptr, int poolSize = 0);

private:
    SwsContext* m_direct = nullptr;
    SwsContext* m_shrink = nullptr;
    SwsContext* m_convert = nullptr;
    AVFrame* m_mid = nullptr;
};

} // namespace lxcore
