#pragma once

#include "LivePacer.h"
#include "RtpAssembler.h"
#include "RtpAudio.h"
#include "RtpTimeline.h"
#include "RtspClient.h"

#include <atomic>
#include <deque>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lxlive
{

// A live H.264 or H.265 stream read by the player itself: the RTSP session, the pictures put together on the RTP marker
// bit (each picture is handed out as soon as its last packet is in, not when the next one begins), the jitter
// buffer that holds each decoded picture until its time, and G.711 or AAC sound as it comes. Streams of other codecs
// are left to FFmpeg.
class LiveInput
{
public:
    // Open's answer for a stream this input does not read.
    static constexpr int kNotOurs = 1;
    // The packets' stream numbers.
    static constexpr int kVideoStream = 0;
    static constexpr int kAudioStream = 1;
    // Whether the URL is one this input may read (plain RTSP).
    static bool Takes(const std::string& url);

    LiveInput() = default;
    ~LiveInput();
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    void SetInterrupt(const std::atomic<bool>* stop);
    // 0 once the stream plays; kNotOurs for a codec other than H.264, H.265, G.711 and AAC, with the connection
    // that asked still open (a camera serving one stream to all keeps it up meanwhile); else a negative code.
    int Open(const std::string& url);
    const std::string& Failure() const { return m_failure; }
    // What the last failure of Open or Read means to the person at the screen.
    LxStreamReason Reason() const { return m_reason; }
    // H.264 or H.265 with the parameter sets of the stream's description.
    const AVCodecParameters* Parameters() const { return m_parameters; }
    // The sound's, or null when the stream has none.
    const AVCodecParameters* AudioParameters() const { return m_audioParameters; }
    AVRational TimeBase(int stream = kVideoStream) const;

    // The next picture (whole, or after a loss what came of it, for the decoder to conceal the rest), or sound packet
    // (pts in TimeBase, counted from the first); 0, AVERROR_EOF when the
    // server ended the stream, another negative code when it is lost or the input is stopped.
    int Read(AVPacket* packet);
    // Waits, reading the network, until the decoded picture with that pts is due; 0 or a code as Read's.
    int Hold(int64_t pts);
    const RtpAssembler::Stats& Counts() const { return m_assembler.Counts(); }

    // A read this long after the one before follows a pause: what came meanwhile is stale and is passed over.
    static constexpr int64_t kPausedUs = 500000;

private:
    // DESCRIBE, and PLAY when the stream is ours: 0, kNotOurs, or a negative code.
    int OpenSession();
    int Receive(int64_t untilUs);
    void PassOverStale();
    void TakeSound(const uint8_t* data, size_t size);
    int ReadSound(AVPacket* packet);
    static int FillPacket(AVPacket* packet, const std::vector<uint8_t>& data, int64_t pts, int stream, bool key);

    struct Sound {
        uint32_t timestamp;
        std::vector<uint8_t> payload;
    };
    // Half a second of 20 ms packets, or more of AAC's.
    static constexpr size_t kMostSoundPackets = 25;
    // The samples of one AAC access unit.
    static constexpr int kAacSamples = 1024;

    const std::atomic<bool>* m_stop = nullptr;
    std::string m_url;
    std::string m_failure;
    LxStreamReason m_reason = LxStreamReason::None;
    RtspClient m_client;
    RtpAssembler m_assembler{96};
    LivePacer m_pacer;
    AVCodecParameters* m_parameters = nullptr;
    AVCodecParameters* m_audioParameters = nullptr;
    int m_clockRate = 90000;
    bool m_audio = false;
    bool m_h265 = false;
    bool m_aac = false;
    AacFormat m_aacFormat;
    int m_audioPayloadType = -1;
    int m_audioClockRate = 8000;
    std::deque<Sound> m_sound;
    RtpTimeline m_soundTimeline;
    RtpTimeline m_timeline;
    int64_t m_lastReadUs = 0;
    // When the picture being decoded was whole, when it went to the decoder, and whether it is a key frame.
    int64_t m_arrivedUs = 0;
    int64_t m_handedUs = 0;
    bool m_handedKey = false;
    // How long a picture takes to decode of late, on average and how far from it on average.
    int64_t m_decodeUs = 0;
    int64_t m_decodeSpreadUs = 0;
};

} // namespace lxlive
