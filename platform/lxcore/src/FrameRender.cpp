#include "FrameRender.h"

#include "LxCoreDefs.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libswscale/swscale.h>
}

namespace lxcore
{

QSize FitPicture(const AVFrame* frame, QSize target, int mode, float ratio)
{
    if (target.width() <= 0 || target.height() <= 0 || frame->width <= 0 || frame->height <= 0)
        return QSize();
    double aspect = 0;
    if (mode == LXSCALE_RATIO && ratio > 0.01f) {
        aspect = ratio;
    } else if (mode == LXSCALE_ORIGINAL) {
        double sar = frame->sample_aspect_ratio.num > 0 && frame->sample_aspect_ratio.den > 0
                         ? av_q2d(frame->sample_aspect_ratio)
                         : 1.0;
        aspect = frame->width * sar / frame->height;
    }
    if (aspect <= 0)
        return target;
    int w = target.width();
    int h = static_cast<int>(w / aspect + 0.5);
    if (h > target.height()) {
        h = target.height();
        w = static_cast<int>(h * aspect + 0.5);
    }
    return QSize(qMax(w, 1), qMax(h, 1));
}

FrameScaler::~FrameScaler()
{
    sws_freeContext(m_sws);
}

QImage FrameScaler::AlignedImage(QSize size)
{
    constexpr int kAlign = 64;
    const int stride = (size.width() * 4 + kAlign - 1) / kAlign * kAlign;
    auto* data = static_cast<uchar*>(std::aligned_alloc(kAlign, static_cast<size_t>(stride) * (size.height() + 1)));
    if (!data)
        return QImage();
    return QImage(data, size.width(), size.height(), stride, QImage::Format_RGB32, std::free, data);
}

// An empty slot is free too: isDetached() is false for a null image.
bool FrameScaler::IsFree(const QImage& image)
{
    return image.isNull() || image.isDetached();
}

bool FrameScaler::HasRoom(const QImage* pool, int poolSize)
{
    return std::any_of(pool, pool + poolSize, IsFree);
}

QImage FrameScaler::Render(const AVFrame* frame, QSize size, int flags, QImage* pool, int poolSize)
{
    if (!size.isValid() || size.isEmpty() || frame->width <= 0 || frame->height <= 0)
        return QImage();
    QImage* slot = nullptr;
    // One of the right size is preferred: it is written without a new allocation.
    for (int i = 0; i < poolSize; ++i) {
        if (!IsFree(pool[i]))
            continue;
        if (pool[i].size() == size) {
            slot = &pool[i];
            break;
        }
        if (!slot)
            slot = &pool[i];
    }
    QImage fresh;
    QImage& image = slot ? *slot : fresh;
    if (image.size() != size)
        image = AlignedImage(size);
    if (image.isNull())
        return QImage();
    m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 size.width(), size.height(), AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
    if (!m_sws)
        return QImage();
    // bits() of an image nobody else holds writes in place, without a copy.
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
    return image;
}

} // namespace lxcore
