#include "CameraClip.h"

#include <ctime>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace
{

constexpr uint8_t kCellOff = 16;
constexpr uint8_t kCellOn = 235;

struct Cells {
    int width;
    int height;
};

Cells CellSize(int pictureWidth, int pictureHeight)
{
    return {pictureWidth / CameraClip::kNumberBits, pictureHeight / 8};
}

void Fill(AVFrame* frame, const CameraClip& c, int index, uint32_t* seed)
{
    auto next = [seed] {
        *seed ^= *seed << 13;
        *seed ^= *seed >> 17;
        *seed ^= *seed << 5;
        return *seed;
    };
    const Cells cells = CellSize(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < c.width; ++x) {
            int v;
            if (c.flatY >= 0) {
                v = c.flatY;
            } else if (y < cells.height && x < cells.width * CameraClip::kNumberBits) {
                v = (index >> (CameraClip::kNumberBits - 1 - x / cells.width)) & 1 ? kCellOn : kCellOff;
            } else {
                // A slowly panning scene of soft bands and a moving bright square, under noise.
                const int sx = x + index * 2, sy = y + index;
                v = 60 + ((sx / 7 + sy / 11) & 63) + ((sx * sy >> 9) & 31);
                const int qx = (index * 3) % c.width, qy = c.height / 2;
                if (x >= qx && x < qx + c.width / 8 && y >= qy && y < qy + c.height / 6)
                    v = 200;
                if (c.noise > 0)
                    v += static_cast<int>(next() % (2 * c.noise + 1)) - c.noise;
            }
            row[x] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    for (int p = 1; p <= 2; ++p)
        for (int y = 0; y < (c.height + 1) / 2; ++y) {
            uint8_t* row = frame->data[p] + y * frame->linesize[p];
            for (int x = 0; x < (c.width + 1) / 2; ++x) {
                int v = c.flatY >= 0 ? (p == 1 ? c.flatU : c.flatV) : 128 + (p == 1 ? (x / 16) & 15 : (y / 16) & 15);
                if (c.flatY < 0 && c.noise > 0 && y >= cells.height / 2)
                    v += static_cast<int>(next() % 5) - 2;
                row[x] = static_cast<uint8_t>(v);
            }
        }
}

} // namespace

int CameraClip::ReadNumber(const uint32_t* rgb, int stride, int left, int top, int pictureWidth, int pictureHeight)
{
    const Cells cells = CellSize(pictureWidth, pictureHeight);
    if (cells.width < 4 || cells.height < 4)
        return -1;
    int number = 0;
    for (int bit = 0; bit < kNumberBits; ++bit) {
        // The middle half of the cell, away from edges that scaling blurs.
        int on = 0, off = 0;
        for (int y = cells.height / 4; y < cells.height * 3 / 4; ++y)
            for (int x = cells.width / 4; x < cells.width * 3 / 4; ++x) {
                const uint32_t px = rgb[(top + y) * stride + left + bit * cells.width + x];
                const int g = (px >> 8) & 0xff;
                if (g > 192)
                    ++on;
                else if (g < 64)
                    ++off;
                else
                    return -1;
            }
        if (on && off)
            return -1;
        number = number * 2 + (on ? 1 : 0);
    }
    return number;
}

int CameraClip::Write(const std::string& path) const
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return -1;
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0)
        return -2;
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, fps};
    enc->framerate = AVRational{fps, 1};
    enc->gop_size = fps * gopSeconds;
    enc->max_b_frames = 0;
    enc->bit_rate = bitRate;
    enc->rc_max_rate = bitRate;
    enc->rc_buffer_size = bitRate;
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const std::string keys = "keyint=" + std::to_string(fps * gopSeconds) +
                             ":min-keyint=" + std::to_string(fps * gopSeconds) + ":scenecut=0:bframes=0:log=0";
    av_opt_set(enc->priv_data, "preset", preset.c_str(), 0);
    av_opt_set(enc->priv_data, "x264-params", keys.c_str(), 0);
    if (avcodec_open2(enc, codec, nullptr) < 0) {
        avcodec_free_context(&enc);
        avformat_free_context(out);
        return -3;
    }
    AVStream* st = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(st->codecpar, enc);
    st->time_base = enc->time_base;
    if (startMs > 0) {
        char when[64];
        const time_t t = static_cast<time_t>(startMs / 1000);
        struct tm tmv;
        gmtime_r(&t, &tmv);
        strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tmv);
        av_dict_set(&out->metadata, "creation_time", (std::string(when) + ".000000Z").c_str(), 0);
    }
    int r = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (r >= 0)
        r = avformat_write_header(out, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    AVPacket* pkt = av_packet_alloc();
    int64_t keyBytes = 0, otherBytes = 0, keys_ = 0, others = 0;
    auto drain = [&](AVFrame* f) {
        avcodec_send_frame(enc, f);
        while (avcodec_receive_packet(enc, pkt) == 0) {
            if (pkt->flags & AV_PKT_FLAG_KEY) {
                keyBytes += pkt->size;
                ++keys_;
            } else {
                otherBytes += pkt->size;
                ++others;
            }
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(out, pkt) < 0)
                r = -1;
        }
    };
    uint32_t seed = 0x2545f491u;
    for (int i = 0; r >= 0 && i < fps * seconds; ++i) {
        av_frame_make_writable(frame);
        Fill(frame, *this, i, &seed);
        frame->pts = i;
        drain(frame);
    }
    if (r >= 0) {
        drain(nullptr);
        r = av_write_trailer(out);
    }
    keyKb = keys_ ? keyBytes / 1024.0 / keys_ : 0;
    otherKb = others ? otherBytes / 1024.0 / others : 0;
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avio_closep(&out->pb);
    avformat_free_context(out);
    return r < 0 ? -4 : 0;
}
