#include "FrameRender.h"

#include "LxCoreDefs.h"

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
    sws_freeContext(m_direct);
    sws_freeContext(m_shrink);
    sws_freeContext(m_convert);
    av_frame_free(&m_mid);
}

QImage FrameScaler::Render(const AVFrame* frame, QSize size, int flags, QImage* pool, int poolSize)
{
    if (!size.isValid() || size.isEmpty() || frame->width <= 0 || frame->height <= 0)
        return QImage();
    QImage* slot = nullptr;
    for (int i = 0; i < poolSize; ++i) {
        if (pool[i].size() == size && pool[i].isDetached()) {
            slot = &pool[i];
            break;
        }
        if (!slot && pool[i].isDetached())
            slot = &pool[i];
    }
    QImage fresh;
    QImage& image = slot ? *slot : fresh;
    if (image.size() != size)
        image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};

    const auto format = static_cast<AVPixelFormat>(frame->format);
    const bool planar420 = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
    const bool shrink = size.width() < frame->width && size.height() < frame->height;
    if (!planar420 || !shrink) {
        m_direct = sws_getCachedContext(m_direct, frame->width, frame->height, format, size.width(), size.height(),
                                        AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
        if (!m_direct)
            return QImage();
        sws_scale(m_direct, frame->data, frame->linesize, 0, frame->height, dst, lines);
        return image;
    }
    if (!m_mid || m_mid->width != size.width() || m_mid->height != size.height() || m_mid->format != format) {
        av_frame_free(&m_mid);
        m_mid = av_frame_alloc();
        if (!m_mid)
            return QImage();
        m_mid->width = size.width();
        m_mid->height = size.height();
        m_mid->format = format;
        if (av_frame_get_buffer(m_mid, 0) < 0) {
            av_frame_free(&m_mid);
            return QImage();
        }
    }
    m_shrink = sws_getCachedContext(m_shrink, frame->width, frame->height, format, size.width(), size.height(), format,
                                    flags, nullptr, nullptr, nullptr);
    m_convert = sws_getCachedContext(m_convert, size.width(), size.height(), format, size.width(), size.height(),
                                     AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_shrink || !m_convert)
        return QImage();
    sws_scale(m_shrink, frame->data, frame->linesize, 0, frame->height, m_mid->data, m_mid->linesize);
    sws_scale(m_convert, m_mid->data, m_mid->linesize, 0, size.height(), dst, lines);
    return image;
}

} // namespace lxcore
