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
// Converts and scales decoded pictures to RGB32 images in one pass, reusing its conversion state between calls.
// Lines start on 64-byte boundaries and every buffer has a spare line, so the scaler's vector code neither slows
// down on odd widths nor writes past the picture.
class FrameScaler
{
public:
    FrameScaler() = default;
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // With a pool, an image of it that nobody else holds any more is written again instead of a new one.
    QImage Render(const AVFrame* frame, QSize size, int flags, QImage* pool = nullptr, int poolSize = 0);
    // Whether Render would write into an image of the pool rather than allocate one.
    static bool HasRoom(const QImage* pool, int poolSize);

    static QImage AlignedImage(QSize size);

private:
    static bool IsFree(const QImage& image);

    SwsContext* m_sws = nullptr;
};

} // namespace lxcore
