#pragma once

#include "LiveInput.h"

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

// A live stream read by the player's own input and decoded as the player decodes it: on one thread, which keeps the
// decoder's concealment of what a loss left out.
class LiveDecoder
{
public:
    LiveDecoder() = default;
    ~LiveDecoder()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
    }
    LiveDecoder(const LiveDecoder&) = delete;
    LiveDecoder& operator=(const LiveDecoder&) = delete;

    // 0 once the stream plays and its decoder is open.
    int Open(const std::string& url)
    {
        const int r = m_in.Open(url);
        if (r != 0)
            return r;
        m_codec = avcodec_alloc_context3(avcodec_find_decoder(m_in.Parameters()->codec_id));
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!m_codec || !m_packet || !m_frame || avcodec_parameters_to_context(m_codec, m_in.Parameters()) < 0)
            return -1;
        m_codec->thread_count = 1;
        return avcodec_open2(m_codec, m_codec->codec, nullptr);
    }

    lxlive::LiveInput& Input() { return m_in; }
    AVCodecContext* Codec() const { return m_codec; }
    AVPacket* Packet() const { return m_packet; }
    AVFrame* Frame() const { return m_frame; }

private:
    lxlive::LiveInput m_in;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
};
