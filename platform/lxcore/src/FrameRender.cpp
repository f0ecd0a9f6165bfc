#include "FrameRender.h"

#include "LxCoreDefs.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace lxcore
{

namespace
{

// Rows gathered before each call of the scaler: a call per band of the decoder costs more than the cache saves.
constexpr int kBandRows = 64;

} // namespace

QSize FitPicture(const AVFrame* frame, QSize target, int mode, float ratio)
{
    return FitPicture(QSize(frame->width, frame->height), frame->sample_aspect_ratio, target, mode, ratio);
}

QSize FitPicture(QSize picture, AVRational sampleAspect, QSize target, int mode, float ratio)
{
    if (target.width() <= 0 || target.height() <= 0 || picture.width() <= 0 || picture.height() <= 0)
        return QSize();
    double aspect = 0;
    if (mode == LXSCALE_RATIO && ratio > 0.01f) {
        aspect = ratio;
    } else if (mode == LXSCALE_ORIGINAL) {
        double sar = sampleAspect.num > 0 && sampleAspect.den > 0 ? av_q2d(sampleAspect) : 1.0;
        aspect = picture.width() * sar / picture.height();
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

QImage* FrameScaler::Slot(QSize size, QImage* pool, int poolSize, QImage* fresh)
{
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
    QImage& image = slot ? *slot : *fresh;
    if (image.size() != size)
        image = AlignedImage(size);
    return &image;
}

QImage FrameScaler::PoolImage(QSize size, QImage* pool, int poolSize)
{
    QImage fresh;
    return *Slot(size, pool, poolSize, &fresh);
}

QImage FrameScaler::Render(const AVFrame* frame, QSize size, int flags, QImage* pool, int poolSize)
{
    if (!size.isValid() || size.isEmpty() || frame->width <= 0 || frame->height <= 0)
        return QImage();
    QImage fresh;
    QImage& image = *Slot(size, pool, poolSize, &fresh);
    if (image.isNull())
        return QImage();
    if (!Prepare(QSize(frame->width, frame->height), frame->format, size, flags))
        return QImage();
    // bits() of an image nobody else holds writes in place, without a copy.
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
    return image;
}

bool FrameScaler::ScaleRows(const AVFrame* buffer, QSize picture, int y, int rows, const QImage& image, int flags)
{
    const auto format = static_cast<AVPixelFormat>(buffer->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) || image.isNull() || rows <= 0 ||
        buffer->linesize[0] <= 0)
        return false;
    if (!Prepare(picture, format, image.size(), flags))
        return false;
    // The scaler takes each plane from the band's first line.
    const uint8_t* src[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 4 && buffer->data[i]; ++i) {
        const int line = i == 1 || i == 2 ? y >> desc->log2_chroma_h : y;
        src[i] = buffer->data[i] + static_cast<ptrdiff_t>(line) * buffer->linesize[i];
    }
    // The caller holds the image alone until the picture is whole: it is written in place.
    uint8_t* dst[4] = {const_cast<uchar*>(image.constBits()), nullptr, nullptr, nullptr};
    int lines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    return sws_scale(m_sws, src, buffer->linesize, y, rows, dst, lines) >= 0;
}

void FrameScaler::Reset()
{
    sws_freeContext(m_sws);
    m_sws = nullptr;
}

// Kept while the conversion asked for stays the same. The scaler changes its own flags for some sizes (an odd
// width to RGB), so a cache that compares them with the ones asked for would make a new scaler for every picture,
// and lose its place between the rows of one picture.
bool FrameScaler::Prepare(QSize picture, int format, QSize size, int flags)
{
    if (m_sws && picture == m_picture && format == m_format && size == m_size && flags == m_flags)
        return true;
    Reset();
    m_sws = sws_getCachedContext(nullptr, picture.width(), picture.height(), static_cast<AVPixelFormat>(format),
                                 size.width(), size.height(), AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
    m_picture = picture;
    m_format = format;
    m_size = size;
    m_flags = flags;
    return m_sws != nullptr;
}

bool BandScaler::Begin(const AVFrame* buffer, QSize picture, QSize size, int flags, QImage* pool, int poolSize)
{
    Drop();
    if (!size.isValid() || size.isEmpty() || picture.isEmpty() || !buffer->data[0])
        return false;
    m_pool = pool;
    m_poolSize = poolSize;
    m_size = size;
    m_flags = flags;
    m_picture = picture;
    m_format = buffer->format;
    m_data = buffer->data[0];
    m_pts = buffer->pts;
    m_scaling = true;
    return true;
}

void BandScaler::Add(const AVFrame* buffer, int y, int rows)
{
    if (!m_scaling)
        return;
    // A band missed, another buffer or rows past the picture: this picture gets no image.
    if (y != m_next || rows <= 0 || buffer->data[0] != m_data || y + rows > m_picture.height()) {
        Drop();
        return;
    }
    m_next = y + rows;
    if (m_image.isNull()) {
        if (!FrameScaler::HasRoom(m_pool, m_poolSize))
            return;
        m_image = FrameScaler::PoolImage(m_size, m_pool, m_poolSize);
        if (m_image.isNull()) {
            Drop();
            return;
        }
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(m_format));
    const int chroma = desc ? (1 << desc->log2_chroma_h) - 1 : 0;
    // Each call starts on a chroma line.
    const bool last = m_next == m_picture.height();
    if (!last && (m_next - m_scaled < kBandRows || (m_next & chroma)))
        return;
    if (!m_scaler.ScaleRows(buffer, m_picture, m_scaled, m_next - m_scaled, m_image, m_flags)) {
        Drop();
        return;
    }
    m_scaled = m_next;
}

QImage BandScaler::Take(const AVFrame* frame)
{
    const bool whole = m_scaling && !m_image.isNull() && m_scaled == m_picture.height() && frame->data[0] == m_data &&
                       frame->pts == m_pts && frame->format == m_format &&
                       QSize(frame->width, frame->height) == m_picture && frame->decode_error_flags == 0 &&
                       !(frame->flags & AV_FRAME_FLAG_CORRUPT);
    QImage image = whole ? std::exchange(m_image, QImage()) : QImage();
    Drop();
    return image;
}

void BandScaler::Drop()
{
    // The scaler is in the middle of a picture that will not end.
    if (m_scaled > 0 && m_scaled < m_picture.height())
        m_scaler.Reset();
    m_image = QImage();
    m_scaling = false;
    m_data = nullptr;
    m_next = m_scaled = 0;
}

} // namespace lxcore
