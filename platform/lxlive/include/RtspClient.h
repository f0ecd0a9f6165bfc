#pragma once

#include "LxResult.h"
#include "LxStreamReason.h"
#include "NameLookup.h"
#include "RtspText.h"
#include "SteadyClock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace lxlive
{

// An RTSP session that plays the first video stream of a URL, and its first audio stream when asked: DESCRIBE,
// SETUP, PLAY over one TCP connection, with Digest or Basic authentication, the RTP packets over UDP or
// interleaved in the connection, keep-alives, receiver reports, and TEARDOWN when it goes. Every wait is bounded and
// ends early when the interrupt flag is set. The credentials go only into Authorization headers, never into a log line
// or a failure text.
class RtspClient
{
public:
    enum Transport { kUdp, kTcp };
    // Receive results besides 0 (the time is up) and 1 (packets came).
    static constexpr int kEnded = -1;
    static constexpr int kFailed = -2;
    static constexpr int kUdpSilent = -3;

    // The streams' numbers, as the sink is told them.
    static constexpr int kVideo = 0;
    static constexpr int kAudio = 1;
    using Sink = std::function<void(int stream, const uint8_t* data, size_t size, int64_t nowUs)>;

    RtspClient() = default;
    ~RtspClient();
    RtspClient(const RtspClient&) = delete;
    RtspClient& operator=(const RtspClient&) = delete;

    void SetInterrupt(const std::atomic<bool>* stop) { m_stop = stop; }
    // Connects and asks for the stream description; 0, or a negative code with Failure() saying why.
    int Describe(const std::string& url);
    // What the description says of the streams (read after Describe).
    const SdpStreams& Streams() const { return m_streams; }
    // Sets the video stream (with audio, the audio stream too) up over that transport and starts them.
    int Play(Transport transport, bool audio);
    // Takes packets until untilUs (SteadyUs's clock) or until some came: each RTP packet goes to sink.
    // 1 when packets came, 0 when the time is up; kEnded when the server ended the stream or went, kFailed when
    // nothing came for too long, kUdpSilent when no UDP packet came after PLAY (a firewall: try TCP).
    int Receive(int64_t untilUs, const Sink& sink);
    void Close();
    const std::string& Failure() const { return m_failure; }
    // What the failure means to the person at the screen.
    LxStreamReason Reason() const { return m_reason; }
    // Whether the last answer was 503: the server is busy, and may not be in a moment.
    bool Busy() const { return m_status == 503; }

    // How the host's name is looked up (the system's resolver unless set).
    void SetResolver(NameLookup::Resolver resolver) { m_resolver = std::move(resolver); }
    // Reads bytes as a server may send them, without a socket, through the session's own readers: as an RTCP
    // datagram, then as what the connection brings (interleaved packets of two tracks to sink, answers read as
    // DESCRIBE's and SETUP's). The number of BYEs seen. For the fuzzer and tests.
    int ReadForTest(const uint8_t* data, size_t size, const Sink& sink);

    // No packet for this long ends the stream as lost; none over UDP this long after PLAY tries TCP instead.
    static constexpr int64_t kSilentUs = 10000000;
    static constexpr int64_t kUdpFirstUs = 3000000;
    // How long a connection or an answer may take.
    static constexpr int64_t kAnswerUs = 10000000;

private:
    bool Stopped() const { return m_stop && m_stop->load(); }
    int Fail(const std::string& why, int code = LXERR_OPEN, LxStreamReason reason = LxStreamReason::Other);
    int Connect();
    // Closes the sockets and forgets the session.
    void Release();
    // What DESCRIBE's and SETUP's answers say.
    int TakeDescription(const RtspResponse& answer);
    void TakeSetup(int stream, Transport transport, const RtspResponse& answer);
    bool SendText(const std::string& text);
    // Reads what the connection holds into m_in, waiting until untilUs; false when it closed or failed.
    bool ReadSome(int64_t untilUs);
    // Sends a request and waits for its answer, answering one authentication challenge.
    int Request(const std::string& method, const std::string& uri, const std::string& headers, RtspResponse* out);
    int SendRequest(const std::string& method, const std::string& uri, const std::string& headers);
    int AwaitAnswer(int cseq, RtspResponse* out);
    // Takes an interleaved packet or a message off the front of m_in: 1 a video packet (to sink), 2 a message
    // (a response into answer), 3 anything else; 0 when what is there is not all in, kEnded or kFailed.
    int TakeFromConnection(const Sink& sink, RtspResponse* answer, int* answerSeq);
    struct Track {
        std::string uri;
        int rtpFd = -1;
        int rtcpFd = -1;
        int serverRtcpPort = 0;
        int channel = -1;
        int rtcpChannel = -1;
        uint32_t sourceSsrc = 0;
    };
    int OpenUdp(Track* track);
    int Setup(int stream, Transport transport);
    // Takes what the UDP sockets hold: 1 when video packets came, 0 when none, kEnded on the server's BYE.
    int ReceiveUdp(const Sink& sink);
    void TookPacket(int stream, const uint8_t* data, size_t size, int64_t nowUs, const Sink& sink);
    void SendReport();
    void KeepAlive();

    const std::atomic<bool>* m_stop = nullptr;
    NameLookup::Resolver m_resolver;
    RtspUrl m_url;
    std::string m_failure;
    LxStreamReason m_reason = LxStreamReason::None;
    int m_fd = -1;
    Track m_tracks[2];
    int m_trackCount = 0;
    // The server's address, the only one whose UDP packets are taken.
    std::string m_peer;
    int m_family = 0;
    std::string m_in;
    int m_cseq = 0;
    int m_status = 0;
    std::vector<std::string> m_challenges;
    int m_nonceCount = 0;
    std::string m_session;
    int m_timeoutSeconds = 60;
    bool m_getParameter = false;
    std::string m_base;
    std::string m_contentBase;
    SdpStreams m_streams;
    Transport m_transport = kUdp;
    uint32_t m_ssrc = 0;
    int64_t m_playedUs = 0;
    int64_t m_lastPacketUs = 0;
    int64_t m_nextKeepAliveUs = 0;
    int64_t m_nextReportUs = 0;
    bool m_gotPacket = false;
};

} // namespace lxlive
