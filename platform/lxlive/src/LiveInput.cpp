#include "LiveInput.h"

#include "BusyRetry.h"
#include "LxResult.h"
#include "NeltaDebug.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace lxlive
{

namespace
{

// How long a hole among the packets is waited for: past the jitter being absorbed, within these bounds.
constexpr int64_t kLeastReorderUs = 20000;
constexpr int64_t kMostReorderUs = 300000;
// The longest wait for packets before the stop flag and the hole deadline are looked at again.
constexpr int64_t kReadSliceUs = 100000;
// How many reads of what the sockets hold a view coming back from a pause passes over at most.
constexpr int kStaleRounds = 64;

} // namespace

bool LiveInput::Takes(const std::string& url)
{
    return url.size() > 7 && strncasecmp(url.c_str(), "rtsp://", 7) == 0;
}

LiveInput::~LiveInput()
{
    const RtpAssembler::Stats& n = m_assembler.Counts();
    if (n.packets > 0)
        NELTA_LOG(NELTA_DBG_NOTICE,
                  "%llu packets, %llu given up as lost, %llu pictures damaged, %llu left out, %llu refused",
                  static_cast<unsigned long long>(n.packets), static_cast<unsigned long long>(n.lost),
                  static_cast<unsigned long long>(n.damaged), static_cast<unsigned long long>(n.skipped),
                  static_cast<unsigned long long>(n.rejected));
    m_client.Close();
    avcodec_parameters_free(&m_parameters);
    avcodec_parameters_free(&m_audioParameters);
}

void LiveInput::SetInterrupt(const std::atomic<bool>* stop)
{
    m_stop = stop;
    m_client.SetInterrupt(stop);
}

int LiveInput::Open(const std::string& url)
{
    m_url = url;
    // A busy answer (a server still taking the last session down) is tried again a few times within the open.
    BusyRetry busy(m_stop);
    int r = 0;
    do
        r = OpenSession();
    while (r < 0 && r != LXERR_FORMAT && m_client.Busy() && busy.Again());
    if (r < 0 && m_client.Busy()) {
        m_failure = "the server stayed busy (" + m_client.Failure() + ")";
        m_reason = LxStreamReason::Busy;
    }
    if (r != 0)
        return r;
    const SdpMedia& video = m_client.Streams().video;
    const SdpMedia& audio = m_client.Streams().audio;
    m_clockRate = video.clockRate > 0 ? video.clockRate : 90000;
    m_assembler = RtpAssembler(video.payloadType, m_h265 ? RtpAssembler::kH265 : RtpAssembler::kH264,
                               FmtpNumber(video.fmtp, "sprop-max-don-diff") > 0);
    m_pacer = LivePacer(m_clockRate);
    m_parameters = avcodec_parameters_alloc();
    if (!m_parameters)
        return -1;
    m_parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    m_parameters->codec_id = m_h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    const std::vector<uint8_t> sets = m_h265 ? H265ParameterSets(video.fmtp) : H264ParameterSets(video.fmtp);
    if (!sets.empty()) {
        m_parameters->extradata = static_cast<uint8_t*>(av_malloc(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!m_parameters->extradata)
            return -1;
        memcpy(m_parameters->extradata, sets.data(), sets.size());
        memset(m_parameters->extradata + sets.size(), 0, AV_INPUT_BUFFER_PADDING_SIZE);
        m_parameters->extradata_size = int(sets.size());
    }
    if (m_audio) {
        m_audioPayloadType = audio.payloadType;
        m_audioClockRate = audio.clockRate;
        m_audioParameters = avcodec_parameters_alloc();
        if (!m_audioParameters)
            return -1;
        m_audioParameters->codec_type = AVMEDIA_TYPE_AUDIO;
        m_audioParameters->codec_id = m_aac                       ? AV_CODEC_ID_AAC
                                      : IsEncoding(audio, "PCMA") ? AV_CODEC_ID_PCM_ALAW
                                                                  : AV_CODEC_ID_PCM_MULAW;
        m_audioParameters->sample_rate = audio.clockRate;
        av_channel_layout_default(&m_audioParameters->ch_layout, audio.channels);
        if (m_aac) {
            const std::vector<uint8_t>& config = m_aacFormat.config;
            m_audioParameters->extradata =
                static_cast<uint8_t*>(av_malloc(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!m_audioParameters->extradata)
                return -1;
            memcpy(m_audioParameters->extradata, config.data(), config.size());
            memset(m_audioParameters->extradata + config.size(), 0, AV_INPUT_BUFFER_PADDING_SIZE);
            m_audioParameters->extradata_size = int(config.size());
        }
    }
    return 0;
}

AVRational LiveInput::TimeBase(int stream) const
{
    return AVRational{1, stream == kAudioStream ? m_audioClockRate : m_clockRate};
}

void LiveInput::TakeSound(const uint8_t* data, size_t size)
{
    RtpHeader h;
    if (!ParseRtp(data, size, &h) || h.payloadType != m_audioPayloadType || h.size == 0)
        return;
    auto keep = [this](uint32_t timestamp, const uint8_t* data, size_t size) {
        // Bounded: sound nobody reads (a paused view) is dropped oldest first.
        if (m_sound.size() >= kMostSoundPackets)
            m_sound.pop_front();
        m_sound.push_back({timestamp, std::vector<uint8_t>(data, data + size)});
    };
    if (!m_aac) {
        keep(h.timestamp, h.payload, h.size);
        return;
    }
    std::vector<AacUnit> units;
    SplitAacUnits(m_aacFormat, h.payload, h.size, &units);
    for (size_t i = 0; i < units.size(); ++i)
        keep(h.timestamp + uint32_t(i * kAacSamples), units[i].data, units[i].size);
}

int LiveInput::ReadSound(AVPacket* packet)
{
    const Sound sound = std::move(m_sound.front());
    m_sound.pop_front();
    return FillPacket(packet, sound.payload, m_soundTimeline.Next(sound.timestamp), kAudioStream, true);
}

int LiveInput::OpenSession()
{
    int r = m_client.Describe(m_url);
    const SdpStreams& streams = m_client.Streams();
    const SdpMedia& video = streams.video;
    const SdpMedia& audio = streams.audio;
    const bool g711 = (IsEncoding(audio, "PCMA") || IsEncoding(audio, "PCMU")) && audio.channels == 1;
    m_aac = IsEncoding(audio, "MPEG4-GENERIC") && audio.channels > 0 && ParseAacFormat(audio.fmtp, &m_aacFormat);
    m_audio = audio.present && (g711 || m_aac) && audio.clockRate > 0;
    m_h265 = IsEncoding(video, "H265");
    // H.264 in the interleaved mode, or H.265 whose units come out of decoding order (both only make sense
    // reordered by their own numbers), another video codec, or a sound this input does not carry: FFmpeg reads the
    // stream, sound and all.
    const bool ours = m_h265 ? FmtpNumber(video.fmtp, "sprop-depack-buf-nalus") == 0
                             : IsEncoding(video, "H264") && H264PacketizationMode(video.fmtp) <= 1;
    if (r == 0 && (!ours || (audio.present && !m_audio))) {
        return kNotOurs;
    }
    if (r == 0) {
        r = m_client.Play(RtspClient::kUdp, m_audio);
        // A server that carries no UDP is asked again for the packets inside the connection.
        if (r == RtspClient::kUdpSilent && (r = m_client.Play(RtspClient::kTcp, m_audio)) != 0 &&
            (r = m_client.Describe(m_url)) == 0)
            r = m_client.Play(RtspClient::kTcp, m_audio);
    }
    if (r != 0) {
        m_failure = m_client.Failure();
        m_reason = m_client.Reason();
        m_client.Close();
        return r < 0 ? r : LXERR_OPEN;
    }
    return 0;
}

int LiveInput::Receive(int64_t untilUs)
{
    int r = m_client.Receive(untilUs, [this](int stream, const uint8_t* data, size_t size, int64_t nowUs) {
        if (stream == RtspClient::kVideo)
            m_assembler.Push(data, size, nowUs);
        else
            TakeSound(data, size);
    });
    if (r == RtspClient::kUdpSilent) {
        // Nothing came over UDP since PLAY (a firewall between): the same session again inside the connection.
        m_client.Close();
        r = m_client.Describe(m_url);
        if (r == 0)
            r = m_client.Play(RtspClient::kTcp, m_audio);
        if (r != 0) {
            m_failure = m_client.Failure();
            m_reason = m_client.Reason();
            return AVERROR(EIO);
        }
        return 0;
    }
    if (r == RtspClient::kEnded) {
        m_failure = m_client.Failure();
        m_reason = m_client.Reason();
        return AVERROR_EOF;
    }
    if (r < 0) {
        m_failure = m_client.Failure();
        m_reason = m_client.Reason();
        return AVERROR(EIO);
    }
    return 0;
}

void LiveInput::PassOverStale()
{
    for (int round = 0; round < kStaleRounds && m_client.Receive(0, nullptr) == 1; ++round) {
    }
    m_assembler.Reset();
    m_pacer.Reset();
    m_sound.clear();
}

int LiveInput::FillPacket(AVPacket* packet, const std::vector<uint8_t>& data, int64_t pts, int stream, bool key)
{
    if (av_new_packet(packet, int(data.size())) < 0)
        return AVERROR(ENOMEM);
    memcpy(packet->data, data.data(), data.size());
    packet->pts = packet->dts = pts;
    packet->stream_index = stream;
    packet->flags = key ? AV_PKT_FLAG_KEY : 0;
    return 0;
}

int LiveInput::Read(AVPacket* packet)
{
    if (m_lastReadUs > 0 && SteadyUs() - m_lastReadUs > kPausedUs)
        PassOverStale();
    for (;;) {
        if (m_stop && m_stop->load())
            return AVERROR_EXIT;
        if (!m_sound.empty())
            return ReadSound(packet);
        const int64_t now = SteadyUs();
        LivePicture picture;
        if (m_assembler.Take(now, &picture)) {
            m_lastReadUs = now;
            m_arrivedUs = picture.arrivedUs;
            m_handedKey = picture.key;
            const int r =
                FillPacket(packet, picture.data, m_timeline.Next(picture.timestamp), kVideoStream, picture.key);
            if (r < 0)
                return r;
            m_handedUs = SteadyUs();
            return 0;
        }
        // A hole is waited for no longer than its picture can still be decoded by its time: shown on time with
        // what came, it keeps the pace; held back for a packet that is lost after all, it would come late.
        uint32_t waiting = 0;
        if (m_assembler.Waiting(&waiting)) {
            const int64_t due = m_pacer.Expected(waiting);
            if (due >= 0)
                m_assembler.LimitWait(due - m_decodeUs - 2 * m_decodeSpreadUs);
        }
        int64_t until = now + kReadSliceUs;
        const int64_t deadline = m_assembler.Deadline();
        if (deadline >= 0)
            until = std::min(until, deadline);
        const int r = Receive(until);
        if (r < 0)
            return r;
    }
}

int LiveInput::Hold(int64_t pts)
{
    // When it would have been ready had it been decoded as soon as it was whole: the wait behind the picture
    // before, still held for its own time, is the buffer's doing, not the network's.
    const int64_t now = SteadyUs();
    // How long the pictures between key frames take (a key frame takes several times as long, once a group), as a
    // mean and a mean deviation: with many views on few cores a decode often takes twice the mean, and a hole given
    // up by the mean alone leaves its picture late.
    if (!m_handedKey) {
        const int64_t took = now - m_handedUs;
        m_decodeSpreadUs += (std::abs(took - m_decodeUs) - m_decodeSpreadUs) / 4;
        m_decodeUs += (took - m_decodeUs) / 8;
    }
    const int64_t ready = m_arrivedUs + (now - m_handedUs);
    const int64_t due = m_pacer.Due(m_timeline.Timestamp(pts), ready);
    m_assembler.SetReorderWaitUs(std::clamp(m_pacer.SpreadUs() + kLeastReorderUs, kLeastReorderUs, kMostReorderUs));
    for (int64_t now = SteadyUs(); now < due; now = SteadyUs()) {
        if (m_stop && m_stop->load())
            return AVERROR_EXIT;
        const int r = Receive(due);
        if (r < 0)
            return r;
    }
    m_lastReadUs = SteadyUs();
    return 0;
}

} // namespace lxlive
