/*
 * Encodes a moving test picture once into H.264 packets kept in memory, then muxes those packets
 * into as many files as asked. Encode resets the object, fills each picture through FillPicture,
 * collects every packet including those from the flush, and keeps the encoder's parameters in
 * m_par. Write needs both the packets and m_par, so it returns LXMEDIA_EARG until an Encode has
 * succeeded. Packets keep 1/fps timestamps, and each Write rescales a copy, so the stored packets
 * never change.
 */
#include "DemoClip.h"

#include <cmath>
#include <cstdio>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace
{

// Luma is a diagonal ramp halved and raised by 40 (levels 40..167), crossed by a bar of level 235
// that is w/16 wide, steps 4 pixels right per picture and wraps at the width. Chroma varies in
// sine bands. The seed shifts both patterns, so different seeds give differently coloured clips.
void FillPicture(AVFrame* f, int index, int seed)
{
    const int w = f->width;
    const int h = f->height;
    const int bar = (index * 4) % w;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = f->data[0] + y * f->linesize[0];
        for (int x = 0; x < w; ++x) {
            int v = ((x + y + index * 2 + seed * 37) & 0xff) / 2 + 40;
            if (x >= bar && x < bar + w / 16)
                v = 235;
            row[x] = static_cast<uint8_t>(v);
        }
    }
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* u = f->data[1] + y * f->linesize[1];
        uint8_t* v = f->data[2] + y * f->linesize[2];
        for (int x = 0; x < w / 2; ++x) {
            u[x] = static_cast<uint8_t>(128 + 60 * std::sin((x + seed * 13) / 20.0));
            v[x] = static_cast<uint8_t>(128 + 60 * std::cos((y + index + seed * 7) / 15.0));
        }
    }
}

} // namespace

DemoClip::~DemoClip()
{
    Clear();
}

// Drops the packets and parameters; m_width, m_height and m_fps keep their earlier values.
void DemoClip::Clear()
{
    for (AVPacket* p : m_packets)
        av_packet_free(&p);
    m_packets.clear();
    avcodec_parameters_free(&m_par);
    m_bytes = 0;
}

int DemoClip::Encode(int width, int height, int fps, int frames, int seed)
{
    Clear();
    // Sizes must be even for 4:2:0 and at least 16. A rejected call has still cleared the earlier
    // clip.
    if (width < 16 || height < 16 || width % 2 || height % 2 || fps < 1 || frames < 1)
        return LXMEDIA_EARG;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return LXMEDIA_EFORMAT;
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    int result = LXMEDIA_EFORMAT;
    if (!enc || !frame || !pkt)
        goto done;
    enc->width = width;
    enc->height = height;
    enc->time_base = AVRational{1, fps};
    enc->framerate = AVRational{fps, 1};
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->gop_size = fps;
    enc->max_b_frames = 0;
    // Asks for two bits per pixel per second: 640x360 gives 460800 bit/s.
    enc->bit_rate = static_cast<int64_t>(width) * height * 2;
    // Always set, so the parameter sets end up in m_par's extradata for containers that need them
    // there.
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
    av_opt_set(enc->priv_data, "tune", "zerolatency", 0);
    if (avcodec_open2(enc, codec, nullptr) < 0)
        goto done;
    frame->format = enc->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0)
        goto done;
    // The extra pass with i == frames sends a null frame, which drains the encoder so that no
    // trailing packets are lost.
    for (int i = 0; i <= frames; ++i) {
        if (i < frames) {
            if (av_frame_make_writable(frame) < 0)
                goto done;
            FillPicture(frame, i, seed);
            frame->pts = i;
        }
        if (avcodec_send_frame(enc, i < frames ? frame : nullptr) < 0)
            goto done;
        for (;;) {
            int r = avcodec_receive_packet(enc, pkt);
            // EAGAIN means the encoder wants more input; end of file comes only after the null
            // frame.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                break;
            if (r < 0)
                goto done;
            m_bytes += pkt->size;
            // pkt is reused for the next packet, so the stored clone must own its data before pkt
            // is unreferenced.
            m_packets.push_back(av_packet_clone(pkt));
            av_packet_unref(pkt);
        }
    }
    m_par = avcodec_parameters_alloc();
    if (!m_par || avcodec_parameters_from_context(m_par, enc) < 0)
        goto done;
    m_width = width;
    m_height = height;
    m_fps = fps;
    result = LXMEDIA_OK;
done:
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    // Any failure discards the packets collected so far, so a failed Encode leaves no clip.
    if (result != LXMEDIA_OK)
        Clear();
    return result;
}

int64_t DemoClip::DurationMs() const
{
    // Counts packets as pictures: 150 packets at 25 fps give 6000 ms, and the result is 0 while
    // m_fps is 0.
    return m_fps ? static_cast<int64_t>(m_packets.size()) * 1000 / m_fps : 0;
}

uint32_t DemoClip::BitRateKbps() const
{
    const int64_t ms = DurationMs();
    // Bytes times 8 over milliseconds is kilobits per second: 300000 bytes over 6000 ms give 400.
    return ms > 0 ? static_cast<uint32_t>(m_bytes * 8 / ms) : 0;
}

int DemoClip::Write(const std::string& path, const LxOrvInfo* orv) const
{
    if (!m_par || m_packets.empty())
        return LXMEDIA_EARG;
    AVFormatContext* out = nullptr;
    int r = orv ? LxOrvCreateOutput(&out, path.c_str(), *orv)
                : avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str());
    if (r < 0 || !out)
        return LXMEDIA_EFORMAT;
    int result = LXMEDIA_EOPEN;
    AVStream* st = avformat_new_stream(out, nullptr);
    AVDictionary* opts = nullptr;
    // Limits avio_open2 to the protocols in LXMEDIA_LOCAL_PROTOCOLS; the "file:" prefix makes a
    // path that contains a colon read as a local file name.
    av_dict_set(&opts, "protocol_whitelist", LXMEDIA_LOCAL_PROTOCOLS, 0);
    const std::string url = "file:" + path;
    if (!st || avcodec_parameters_copy(st->codecpar, m_par) < 0)
        goto done;
    // A zero tag lets the muxer choose its own codec tag.
    st->codecpar->codec_tag = 0;
    st->time_base = AVRational{1, m_fps};
    st->avg_frame_rate = AVRational{m_fps, 1};
    if (avio_open2(&out->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &opts) < 0)
        goto done;
    if (avformat_write_header(out, nullptr) < 0)
        goto done;
    for (const AVPacket* src : m_packets) {
        // The muxer may have changed the stream's time base in avformat_write_header. Each packet
        // is therefore cloned and rescaled, which leaves the stored packets in 1/fps for the next
        // Write.
        AVPacket* p = av_packet_clone(src);
        av_packet_rescale_ts(p, AVRational{1, m_fps}, st->time_base);
        p->stream_index = st->index;
        r = av_interleaved_write_frame(out, p);
        av_packet_free(&p);
        if (r < 0)
            goto done;
    }
    if (av_write_trailer(out) < 0)
        goto done;
    result = LXMEDIA_OK;
done:
    av_dict_free(&opts);
    // On every path the file is closed and the context freed: LXMEDIA_EFORMAT means no output
    // context could be made, and LXMEDIA_EOPEN means any later step failed.
    if (out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    return result;
}
