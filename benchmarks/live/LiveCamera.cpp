#include "LiveCamera.h"

#include <cstring>
#include <ctime>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

namespace
{

constexpr uint8_t kOff = 16;
constexpr uint8_t kOn = 235;
constexpr int kRows = 2;
// Cells are a 24th of the width and a 20th of the height, so that they scale with the picture.
constexpr int kRowsPerPicture = 20;

} // namespace

LiveCamera::~LiveCamera()
{
    avcodec_free_context(&m_codec);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

uint64_t LiveCamera::WallTicks()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return uint64_t(ts.tv_sec) * 10000 + uint64_t(ts.tv_nsec) / 100000;
}

int LiveCamera::Open(int width, int height, int fps, int keyInterval, int bitRate, const char* encoder)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    if (!codec)
        return -1;
    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_codec || !m_frame || !m_packet)
        return -1;
    m_codec->width = width;
    m_codec->height = height;
    m_codec->time_base = AVRational{1, fps};
    m_codec->framerate = AVRational{fps, 1};
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    m_codec->gop_size = keyInterval;
    m_codec->max_b_frames = 0;
    m_codec->bit_rate = bitRate;
    const bool x265 = strcmp(encoder, "libx265") == 0;
    // x265 at veryfast takes longer per 720p picture than the 40 ms a camera has on a busy machine.
    av_opt_set(m_codec->priv_data, "preset", x265 ? "ultrafast" : "veryfast", 0);
    av_opt_set(m_codec->priv_data, "tune", "zerolatency", 0);
    if (x265)
        av_opt_set(m_codec->priv_data, "x265-params", "log-level=error:repeat-headers=1", 0);
    if (avcodec_open2(m_codec, codec, nullptr) < 0)
        return -1;
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    return av_frame_get_buffer(m_frame, 0) < 0 ? -1 : 0;
}

void LiveCamera::Draw(uint32_t number, uint32_t ticks)
{
    const int w = m_frame->width, h = m_frame->height;
    const int cellRows = kRows * h / kRowsPerPicture;
    const uint64_t bits = uint64_t(number & 0xffff) << 32 | ticks;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = m_frame->data[0] + y * m_frame->linesize[0];
        const bool cells = y < cellRows;
        for (int x = 0; x < w; ++x) {
            int v;
            if (cells) {
                const int index = (y * kRowsPerPicture / h) * kCellsPerRow + x * kCellsPerRow / w;
                v = (bits >> (47 - index)) & 1 ? kOn : kOff;
            } else {
                const int sx = x + int(number) * 2, sy = y + int(number);
                v = 60 + ((sx / 7 + sy / 11) & 63) + ((sx * sy >> 9) & 31);
                m_seed ^= m_seed << 13;
                m_seed ^= m_seed >> 17;
                m_seed ^= m_seed << 5;
                v += int(m_seed % 21) - 10;
            }
            row[x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    for (int p = 1; p <= 2; ++p)
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* row = m_frame->data[p] + y * m_frame->linesize[p];
            for (int x = 0; x < w / 2; ++x)
                row[x] = uint8_t(y < cellRows / 2 ? 128 : 128 + (p == 1 ? (x / 16) & 15 : (y / 16) & 15));
        }
}

int LiveCamera::Take(uint32_t number, std::string* accessUnit)
{
    accessUnit->clear();
    if (av_frame_make_writable(m_frame) < 0)
        return -1;
    Draw(number, uint32_t(WallTicks()));
    m_frame->pts = number;
    if (avcodec_send_frame(m_codec, m_frame) < 0)
        return -1;
    while (avcodec_receive_packet(m_codec, m_packet) == 0) {
        accessUnit->append(reinterpret_cast<const char*>(m_packet->data), size_t(m_packet->size));
        av_packet_unref(m_packet);
    }
    return 0;
}

bool LiveCamera::ReadCells(const std::function<int(int x, int y)>& level, QRect picture, uint32_t* number,
                           uint32_t* ticks)
{
    const double cellWidth = double(picture.width()) / kCellsPerRow;
    const double cellHeight = double(picture.height()) / kRowsPerPicture;
    if (cellWidth < 4 || cellHeight < 4)
        return false;
    uint64_t bits = 0;
    for (int index = 0; index < kRows * kCellsPerRow; ++index) {
        const double left = picture.left() + (index % kCellsPerRow) * cellWidth;
        const double top = picture.top() + (index / kCellsPerRow) * cellHeight;
        // The middle half of the cell, away from the edges that scaling and coding blur.
        int sum = 0, count = 0;
        for (int y = int(top + cellHeight / 4 + 0.5); y < int(top + cellHeight * 3 / 4 + 0.5); ++y)
            for (int x = int(left + cellWidth / 4 + 0.5); x < int(left + cellWidth * 3 / 4 + 0.5); ++x, ++count)
                sum += level(x, y);
        const int mean = count ? sum / count : 128;
        if (mean > 64 && mean < 192)
            return false;
        bits = bits << 1 | (mean >= 192 ? 1 : 0);
    }
    *number = uint32_t(bits >> 32);
    *ticks = uint32_t(bits);
    return true;
}

bool LiveCamera::Read(const QImage& image, QRect picture, uint32_t* number, uint32_t* ticks)
{
    if (!image.rect().contains(picture))
        return false;
    return ReadCells([&](int x, int y) { return qGreen(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]); },
                     picture, number, ticks);
}

bool LiveCamera::Read(const AVFrame* frame, uint32_t* number, uint32_t* ticks)
{
    return ReadCells([&](int x, int y) { return int(frame->data[0][y * frame->linesize[0] + x]); },
                     QRect(0, 0, frame->width, frame->height), number, ticks);
}
