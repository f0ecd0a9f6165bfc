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
// Converts (and scales) a decoded picture to an RGB32 image; *sws is reused between calls. With a pool, an image
// of it that nobody else holds any more is written again instead of allocating a new one.
QImage RenderFrame(const AVFrame* frame, QSize size, SwsContext** sws, int flags, QImage* pool = nullptr,
                   int poolSize = 0);

} // namespace lxcore
