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
QSize FitPicture(QSize picture, AVRational sampleAspect, QSize target, int mode, float ratio);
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
    // The image Render writes into: a free one of the pool, one of the right size first, else a new one.
    static QImage PoolImage(QSize size, QImage* pool, int poolSize);
    // Scales rows [y, y + rows) of a picture of size `picture` (its buffer may hold more lines) into `image`, which
    // the caller holds alone: the rows of one picture top to bottom, each start on a chroma line. False when the
    // scaler cannot be made.
    bool ScaleRows(const AVFrame* buffer, QSize picture, int y, int rows, const QImage& image, int flags);
    // Forgets the scaler's state, as after rows of a picture that never ended.
    void Reset();

    static QImage AlignedImage(QSize size);

private:
    static bool IsFree(const QImage& image);
    // A free image of the pool of that size, else `fresh` made so; null when out of memory.
    static QImage* Slot(QSize size, QImage* pool, int poolSize, QImage* fresh);
    bool Prepare(QSize picture, int format, QSize size, int flags);

    SwsContext* m_sws = nullptr;
    QSize m_picture;
    int m_format = -1;
    QSize m_size;
    int m_flags = 0;
};

// Scales a picture band by band while its decoder finishes the rows, so that each row is read while still in the
// processor's cache. Its image stands for a picture only when its bands covered that very picture, in order and
// without a gap, and the picture came out undamaged (concealment rewrites rows after their band): for any other
// the caller scales the whole picture, as without bands.
class BandScaler
{
public:
    // The first band of a picture of size `picture`, to be shown at `size`, into an image of the pool as soon as one
    // is free. False when it cannot be scaled. The pool must outlive the picture's bands.
    bool Begin(const AVFrame* buffer, QSize picture, QSize size, int flags, QImage* pool, int poolSize);
    // The band that follows: rows [y, y + rows) of the same buffer.
    void Add(const AVFrame* buffer, int y, int rows);
    // The image of the picture that came out, when its bands covered it all; else null. Forgets the bands either
    // way, so the pool's image is free again.
    QImage Take(const AVFrame* frame);
    void Drop();

private:
    FrameScaler m_scaler;
    QImage* m_pool = nullptr;
    int m_poolSize = 0;
    bool m_scaling = false;
    QImage m_image;
    QSize m_size;
    int m_flags = 0;
    QSize m_picture;
    int m_format = -1;
    const uint8_t* m_data = nullptr;
    int64_t m_pts = 0;
    // The row the next band must start at, and the rows scaled so far.
    int m_next = 0;
    int m_scaled = 0;
};

} // namespace lxcore
