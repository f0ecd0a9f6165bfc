/*
 * An RTSP client for one stream. Describe resolves the host, connects over non-blocking TCP, sends
 * OPTIONS and DESCRIBE, and reads the SDP. Play then runs SETUP for each track over UDP or
 * interleaved TCP and sends PLAY, so the calls must come in that order. Receive loops from there:
 * it sends keep-alives and UDP receiver reports, takes interleaved packets and RTSP answers from
 * the buffered connection bytes in m_in, reads the UDP sockets, and hands each RTP packet to the
 * sink. Requests share m_cseq, m_session and the server's authentication challenges, and Close
 * tears the session down before releasing every descriptor.
 */
#include "RtspClient.h"

#include "LxResult.h"
#include "NeltaDebug.h"

#include <QRandomGenerator>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace lxlive
{

namespace
{

// The longest single wait, so that the interrupt flag is seen soon.
constexpr int kSliceMs = 50;
// What the connection may hold unread: an interleaved packet is at most 64 KiB, a message head 16 KiB.
constexpr size_t kMaxBuffered = 256 * 1024;
// The receive buffer asked for on each RTP socket: 4 << 20 bytes, which is 4 MiB.
constexpr int kReceiveBuffer = 4 << 20;
// Interval between receiver reports on UDP: 5 s.
constexpr int64_t kReportUs = 5000000;
// The most datagrams read from one socket in one ReceiveUdp call.
constexpr int kMostPacketsAtOnce = 1024;
constexpr const char* kUserAgent = "NeltaPlayer";

// Leaves the descriptor at -1, so a second call, or a later test for >= 0, sees it as closed.
void CloseFd(int* fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

// The numeric text of an IPv4 or IPv6 address; any other family gives an empty string. It is what
// each datagram's sender is compared with against m_peer.
std::string AddressText(const sockaddr* sa)
{
    char text[INET6_ADDRSTRLEN] = {0};
    if (sa->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
    else if (sa->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
    return text;
}

// Waits for the descriptors until untilUs, or kSliceMs at most. To the microsecond: a live picture is shown when this
// wait ends, and a wait rounded up to the millisecond shows it half a millisecond late on average.
int Poll(pollfd* fds, nfds_t count, int64_t untilUs)
{
    // Clamped to between 0 and 50 ms: a deadline 123456 µs away waits 50000 µs, and one already
    // passed polls without waiting.
    const int64_t left = std::max<int64_t>(0, std::min<int64_t>(untilUs - SteadyUs(), kSliceMs * 1000));
    // left is at most 50000 µs, so tv_sec is 0; for example, 37250 µs becomes 37250000 ns.
    const timespec wait{time_t(left / 1000000), long(left % 1000000) * 1000};
    return ppoll(fds, count, &wait, nullptr);
}

// Whether a compound RTCP packet holds a BYE. Its parts are walked only inside the packet: one whose length runs
// past it, or a version that is not RTP's, leaves the whole of it unread, so that a cut or damaged report is passed
// over rather than taken as the end of the stream.
bool IsRtcpBye(const uint8_t* p, size_t n)
{
    bool bye = false;
    size_t at = 0;
    while (at + 4 <= n) {
        // The length field counts 32-bit words less one: a 6 there means a part of 28 bytes.
        const size_t length = ((size_t(p[at + 2]) << 8 | p[at + 3]) + 1) * 4;
        if ((p[at] >> 6) != 2 || length > n - at)
            return false;
        // Packet type 203 is RTCP's BYE.
        bye = bye || p[at + 1] == 203;
        at += length;
    }
    // A BYE counts only when the parts cover the packet exactly; trailing bytes shorter than a
    // part's header leave it unread.
    return bye && at == n;
}

} // namespace

RtspClient::~RtspClient()
{
    // Close rather than Release, so that an open session is torn down as well.
    Close();
}

int RtspClient::Fail(const std::string& why, int code, LxStreamReason reason)
{
    // Keeps the message and reason for the caller to read, and returns code, so that callers can
    // write return Fail(...).
    m_failure = why;
    m_reason = reason;
    NELTA_LOG(NELTA_DBG_WARNING, "%s (%s:%d)", why.c_str(), m_url.host.c_str(), m_url.port);
    return code;
}

void RtspClient::Close()
{
    // TEARDOWN is sent only with a live connection and a session; before SETUP's answer there is
    // nothing to free.
    if (m_fd >= 0 && !m_session.empty()) {
        // Best effort: the server frees the session now rather than at its timeout.
        SendRequest("TEARDOWN", m_base, "");
    }
    Release();
}

void RtspClient::Release()
{
    // Closes everything without a word to the server. The session is cleared so nothing sent later
    // carries it, and m_in is emptied so an old connection's bytes are never parsed as a new
    // one's.
    m_session.clear();
    CloseFd(&m_fd);
    for (Track& t : m_tracks) {
        CloseFd(&t.rtpFd);
        CloseFd(&t.rtcpFd);
    }
    m_in.clear();
}

int RtspClient::Connect()
{
    std::vector<NameLookup::Address> found;
    const int looked = NameLookup::Resolve(m_url.host, std::to_string(m_url.port), m_stop, kAnswerUs, &found,
                                           m_resolver ? m_resolver : NameLookup::Resolver(NameLookup::SystemResolver));
    // A stop only sets m_failure: m_reason stays as it was, and nothing is logged.
    if (looked == NameLookup::kStopped) {
        m_failure = "stopped";
        return LXERR_FAIL;
    }
    if (looked == NameLookup::kTimedOut)
        return Fail("the name server did not answer in time", LXERR_OPEN, LxStreamReason::NoAnswer);
    if (looked != 0)
        return Fail("cannot resolve the stream's host", LXERR_OPEN, LxStreamReason::NoAnswer);
    // This stays the error reported when no address got as far as connect.
    int error = ECONNREFUSED;
    // Addresses are tried in the resolver's order until one connects or a stop is asked for.
    for (auto a = found.begin(); a != found.end() && m_fd < 0 && !Stopped(); ++a) {
        const auto* address = reinterpret_cast<const sockaddr*>(&a->address);
        m_fd = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            continue;
        int r = connect(m_fd, address, a->size);
        // A non-blocking connect returns EINPROGRESS; writability within kAnswerUs, with SO_ERROR
        // 0, means the connection succeeded.
        if (r != 0 && errno == EINPROGRESS) {
            const int64_t until = SteadyUs() + kAnswerUs;
            pollfd p{m_fd, POLLOUT, 0};
            // Each Poll waits one slice at most, so the deadline and the stop flag are checked
            // between slices.
            while ((r = Poll(&p, 1, until)) == 0 && SteadyUs() < until && !Stopped()) {
            }
            socklen_t len = sizeof error;
            // ETIMEDOUT stays when the wait ended with nothing ready; otherwise getsockopt puts
            // the socket's own error here.
            error = ETIMEDOUT;
            if (r > 0 && getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
                r = 0;
            else
                r = -1;
        } else if (r != 0) {
            error = errno;
        }
        if (r != 0) {
            CloseFd(&m_fd);
            continue;
        }
        // The family and peer text serve the UDP sockets, the receiver reports and the sender
        // check that follow.
        m_family = address->sa_family;
        m_peer = AddressText(address);
        const int one = 1;
        // With TCP_NODELAY, each request leaves as soon as it is written, without Nagle's delay.
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    if (m_fd < 0)
        return Fail(std::string("cannot connect: ") + strerror(error), LXERR_OPEN, LxStreamReason::NoAnswer);
    return 0;
}

bool RtspClient::SendText(const std::string& text)
{
    // Writes all of text to the non-blocking socket and waits for room when it is full. It returns
    // false on an error, once kAnswerUs has passed, or on a stop, and MSG_NOSIGNAL keeps a closed
    // peer from raising SIGPIPE.
    size_t sent = 0;
    const int64_t until = SteadyUs() + kAnswerUs;
    while (sent < text.size()) {
        const ssize_t n = send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        if (SteadyUs() >= until || Stopped())
            return false;
        Poll(&p, 1, until);
    }
    return true;
}

bool RtspClient::ReadSome(int64_t untilUs)
{
    // Nothing more is read once kMaxBuffered bytes wait unparsed, and a read never takes more than
    // fills it; callers take false as the connection being gone.
    if (m_in.size() >= kMaxBuffered)
        return false;
    char buffer[16384];
    const ssize_t n = recv(m_fd, buffer, std::min(sizeof buffer, kMaxBuffered - m_in.size()), 0);
    if (n > 0) {
        m_in.append(buffer, size_t(n));
        return true;
    }
    // recv returns 0 when the peer closes. When nothing is there yet, this waits until untilUs and
    // returns true, so the caller parses and tries again.
    if (n == 0 || (errno != EAGAIN && errno != EINTR))
        return false;
    pollfd p{m_fd, POLLIN, 0};
    Poll(&p, 1, untilUs);
    return true;
}

int RtspClient::SendRequest(const std::string& method, const std::string& uri, const std::string& headers)
{
    // Each request takes the next CSeq, which AwaitAnswer uses to match its answer.
    const int cseq = ++m_cseq;
    std::string text =
        method + " " + uri + " RTSP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\nUser-Agent: " + kUserAgent + "\r\n";
    if (!m_session.empty())
        text += "Session: " + m_session + "\r\n";
    // Once a server has challenged, every later request answers the challenge, with m_nonceCount
    // kept from one request to the next.
    if (!m_challenges.empty()) {
        const std::string answer =
            AnswerChallenge(m_challenges, method, uri, m_url.user, m_url.password, &m_nonceCount);
        if (!answer.empty())
            text += "Authorization: " + answer + "\r\n";
    }
    text += headers;
    // What the server gave back (session, nonce, addresses) never makes a line of its own in a request.
    for (size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;) {
        if (text.compare(at, 2, "\r\n") == 0)
            at += 2;
        else
            text.erase(at, 1);
    }
    // The blank line that ends the head.
    text += "\r\n";
    // -1 when sending fails; otherwise the CSeq to wait for.
    return SendText(text) ? cseq : -1;
}

int RtspClient::TakeFromConnection(const Sink& sink, RtspResponse* answer, int* answerSeq)
{
    // Takes one item from the front of m_in. It returns 0 while the item is not yet whole, 1 for a
    // video packet, 3 for any other interleaved frame, kEnded for an RTCP BYE, 2 for an RTSP
    // message, and kFailed for a head that does not parse or a body that is too long.
    if (m_in.empty())
        return 0;
    if (m_in[0] == '$') {
        if (m_in.size() < 4)
            return 0;
        // An interleaved frame is '$', a channel byte, a big-endian 2-byte length, then the
        // packet: the bytes '$', 4, 0, 12 carry 12 bytes on channel 4.
        const size_t length = size_t(uint8_t(m_in[2])) << 8 | uint8_t(m_in[3]);
        if (m_in.size() < 4 + length)
            return 0;
        const auto* data = reinterpret_cast<const uint8_t*>(m_in.data() + 4);
        const int channel = uint8_t(m_in[1]);
        int result = 3;
        // A frame on a channel that matches no track is dropped all the same, and the result stays
        // 3.
        for (int i = 0; i < m_trackCount; ++i) {
            if (channel == m_tracks[i].channel && sink) {
                TookPacket(i, data, length, SteadyUs(), sink);
                // Only video counts as a packet got; audio gives 3, as an unknown channel does.
                result = i == kVideo ? 1 : 3;
            } else if (channel == m_tracks[i].rtcpChannel && IsRtcpBye(data, length)) {
                result = kEnded;
            }
        }
        // The frame is removed from m_in however it was used.
        m_in.erase(0, 4 + length);
        return result;
    }
    RtspResponse message;
    const long head = ParseMessageHead(m_in.data(), m_in.size(), &message);
    if (head == 0)
        return 0;
    if (head < 0)
        return kFailed;
    const size_t body = message.ContentLength();
    // A Content-Length over kMaxBuffered / 2 (128 KiB) is treated as damage rather than buffered.
    if (body > kMaxBuffered / 2)
        return kFailed;
    if (m_in.size() < size_t(head) + body)
        return 0;
    message.body = m_in.substr(size_t(head), body);
    m_in.erase(0, size_t(head) + body);
    // A request of the server's own is passed over unanswered.
    if (answer && message.status != 0) {
        *answer = std::move(message);
        *answerSeq = answer->Sequence();
    }
    return 2;
}

int RtspClient::AwaitAnswer(int cseq, RtspResponse* out)
{
    // Takes items from m_in, skipping packets and answers to other CSeqs, until cseq's answer
    // comes. It reads more only when nothing whole is buffered, and kAnswerUs bounds the whole
    // wait, not each read.
    const int64_t until = SteadyUs() + kAnswerUs;
    for (;;) {
        int seq = -1;
        const int r = TakeFromConnection(nullptr, out, &seq);
        if (r == 2 && seq == cseq)
            return 0;
        if (r == kFailed)
            return Fail("the server's answer is too long");
        if (r != 0)
            continue;
        if (Stopped()) {
            m_failure = "stopped";
            return LXERR_FAIL;
        }
        if (SteadyUs() >= until)
            return Fail("the server did not answer in time", LXERR_OPEN, LxStreamReason::NoAnswer);
        // ReadSome returns false both for a closed peer and for a full buffer.
        if (!ReadSome(until))
            return Fail("the server closed the connection");
    }
}

int RtspClient::Request(const std::string& method, const std::string& uri, const std::string& headers,
                        RtspResponse* out)
{
    // Two rounds at most: the second runs only after a 401, when a user is set and an answer to
    // the challenge can be built.
    for (int round = 0; round < 2; ++round) {
        const int cseq = SendRequest(method, uri, headers);
        if (cseq < 0)
            return Fail("cannot send to the server");
        const int r = AwaitAnswer(cseq, out);
        if (r != 0)
            return r;
        m_status = out->status;
        if (out->status != 401 || round > 0 || m_url.user.empty())
            break;
        // One answer to the server's challenge; a second refusal stands.
        m_challenges = out->Headers("WWW-Authenticate");
        m_nonceCount = 0;
        // An empty answer means none of the challenges could be met, so the 401 stands.
        if (AnswerChallenge(m_challenges, method, uri, m_url.user, m_url.password, &m_nonceCount).empty())
            break;
        // The trial above may have moved the count; it is reset so the resent request starts from
        // the first count.
        m_nonceCount = 0;
    }
    // Any status other than 200 fails, with the reason taken from the status: 404 gives NoStream.
    if (out->status != 200)
        return Fail(method + " answered " + std::to_string(out->status) + " " + out->reason, LXERR_OPEN,
                    LxStreamReasonOfStatus(out->status));
    return 0;
}

int RtspClient::Describe(const std::string& url)
{
    // Starts from nothing: any earlier session is torn down and the last failure is forgotten.
    Close();
    m_failure.clear();
    m_status = 0;
    m_reason = LxStreamReason::None;
    if (!m_url.Parse(url))
        return Fail("not an RTSP URL the player reads", LXERR_ARG);
    int r = Connect();
    if (r != 0)
        return r;
    RtspResponse answer;
    // OPTIONS failing does not stop the open; it only decides whether keep-alives use
    // GET_PARAMETER.
    if (Request("OPTIONS", m_url.requestUri, "", &answer) == 0)
        m_getParameter = answer.Header("Public").find("GET_PARAMETER") != std::string::npos;
    r = Request("DESCRIBE", m_url.requestUri, "Accept: application/sdp\r\n", &answer);
    if (r != 0)
        return r;
    return TakeDescription(answer);
}

int RtspClient::TakeDescription(const RtspResponse& answer)
{
    // The base for relative control URLs is Content-Base, then Content-Location, then the
    // requested URI.
    m_contentBase = answer.Header("Content-Base");
    if (m_contentBase.empty())
        m_contentBase = answer.Header("Content-Location");
    if (m_contentBase.empty())
        m_contentBase = m_url.requestUri;
    m_streams = ParseSdp(answer.body);
    // m_base is the session's control URI, which PLAY, keep-alives and TEARDOWN address; each
    // track's URI is what its SETUP addresses.
    m_base = ResolveControl(m_contentBase, m_streams.sessionControl, "*");
    m_tracks[kVideo].uri = ResolveControl(m_contentBase, m_streams.sessionControl, m_streams.video.control);
    m_tracks[kAudio].uri = ResolveControl(m_contentBase, m_streams.sessionControl, m_streams.audio.control);
    // A URI holding CR, LF or a space would break the request line, so the description is refused.
    for (const std::string& uri : {m_base, m_tracks[kVideo].uri, m_tracks[kAudio].uri})
        if (uri.find_first_of("\r\n ") != std::string::npos)
            return Fail("the stream description names no usable address");
    if (!m_streams.video.present)
        return Fail("the stream has no video", LXERR_FORMAT, LxStreamReason::NoPicture);
    return 0;
}

int RtspClient::OpenUdp(Track* track)
{
    // Returns the RTP port, or -1 with both sockets closed.
    int& rtpFd = track->rtpFd;
    int& rtcpFd = track->rtcpFd;
    // An even port for RTP and the next one for RTCP, as the profile wants.
    for (int attempt = 0; attempt < 32; ++attempt) {
        // Each attempt starts with new sockets and closes whatever the last attempt left.
        CloseFd(&rtpFd);
        CloseFd(&rtcpFd);
        rtpFd = socket(m_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        rtcpFd = socket(m_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (rtpFd < 0 || rtcpFd < 0)
            break;
        sockaddr_storage addr{};
        socklen_t len = m_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        addr.ss_family = sa_family_t(m_family);
        // A zeroed address with port 0 lets the system pick the port, which getsockname then reads
        // back.
        if (bind(rtpFd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            getsockname(rtpFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            break;
        auto* port = m_family == AF_INET6 ? &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                          : &reinterpret_cast<sockaddr_in*>(&addr)->sin_port;
        const int rtp = ntohs(*port);
        // An odd port, or 65535 with no room after it for RTCP, makes this pair be tried again:
        // 50001 is retried, while 50000 takes 50001 for RTCP.
        if (rtp % 2 != 0 || rtp >= 65535)
            continue;
        *port = htons(uint16_t(rtp + 1));
        if (bind(rtcpFd, reinterpret_cast<sockaddr*>(&addr), len) != 0)
            continue;
        // The buffer lets bursts of packets wait in the kernel, and SO_TIMESTAMPNS makes recvmsg
        // report each datagram's arrival time.
        setsockopt(rtpFd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
        const int one = 1;
        setsockopt(rtpFd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
        return rtp;
    }
    CloseFd(&rtpFd);
    CloseFd(&rtcpFd);
    return -1;
}

int RtspClient::Setup(int stream, Transport transport)
{
    Track& track = m_tracks[stream];
    CloseFd(&track.rtpFd);
    CloseFd(&track.rtcpFd);
    std::string ask;
    if (transport == kUdp) {
        const int port = OpenUdp(&track);
        if (port < 0)
            return Fail("cannot open UDP ports");
        ask = "Transport: RTP/AVP;unicast;client_port=" + std::to_string(port) + "-" + std::to_string(port + 1);
    } else {
        // Track n asks for channels 2n and 2n+1, which gives video 0-1 and audio 2-3.
        ask = "Transport: RTP/AVP/TCP;unicast;interleaved=" + std::to_string(2 * stream) + "-" +
              std::to_string(2 * stream + 1);
    }
    RtspResponse answer;
    const int r = Request("SETUP", track.uri, ask + "\r\n", &answer);
    if (r != 0)
        return answer.status == 461 ? kUdpSilent : r;
    TakeSetup(stream, transport, answer);
    return 0;
}

void RtspClient::TakeSetup(int stream, Transport transport, const RtspResponse& answer)
{
    Track& track = m_tracks[stream];
    // Only the first SETUP's Session header is taken; later requests carry that session.
    if (m_session.empty())
        m_session = ParseSession(answer.Header("Session"), &m_timeoutSeconds);
    // Numbers out of range were left out when read: the channels asked for, and no reports, stand in for them.
    const RtspTransport t = ParseTransport(answer.Header("Transport"));
    const bool given = t.channelRtp >= 0;
    // UDP tracks get channel -1, which no interleaved channel byte (0 to 255) can match.
    track.channel = transport == kTcp ? (given ? t.channelRtp : 2 * stream) : -1;
    track.rtcpChannel = transport == kTcp ? (given ? t.channelRtcp : 2 * stream + 1) : -1;
    // A server RTCP port of 0 or less turns off this track's reports in SendReport.
    track.serverRtcpPort = t.serverRtcp;
}

int RtspClient::Play(Transport transport, bool audio)
{
    m_transport = transport;
    // Audio is set up only when it is asked for and present; m_trackCount bounds every later loop
    // over the tracks.
    m_trackCount = audio && m_streams.audio.present ? 2 : 1;
    for (int i = 0; i < m_trackCount; ++i) {
        const int r = Setup(i, transport);
        if (r != 0)
            return r;
    }
    // A random SSRC that names this client in its own RTCP reports.
    m_ssrc = QRandomGenerator::global()->generate();
    RtspResponse answer;
    const int r = Request("PLAY", m_base, "Range: npt=0.000-\r\n", &answer);
    if (r != 0)
        return r;
    // The clocks start at PLAY: the silence limit and the first-UDP-packet limit count from here.
    m_playedUs = m_lastPacketUs = SteadyUs();
    m_gotPacket = false;
    // A keep-alive goes out at half the session timeout, and at least every 5 s: a timeout of 60
    // gives 30 s, and a timeout of 6 gives 5 s.
    m_nextKeepAliveUs = m_playedUs + std::max(5, m_timeoutSeconds / 2) * int64_t(1000000);
    // The first report goes out on the first KeepAlive.
    m_nextReportUs = m_playedUs;
    return 0;
}

void RtspClient::SendReport()
{
    for (int i = 0; i < m_trackCount; ++i) {
        const Track& track = m_tracks[i];
        // No report is sent without an RTCP socket (there is none on TCP) or a server port to send
        // it to.
        if (track.rtcpFd < 0 || track.serverRtcpPort <= 0)
            continue;
        // A receiver report with one block, and the CNAME every compound packet carries.
        uint8_t p[64] = {0};
        auto put32 = [&](size_t at, uint32_t v) {
            p[at] = uint8_t(v >> 24);
            p[at + 1] = uint8_t(v >> 16);
            p[at + 2] = uint8_t(v >> 8);
            p[at + 3] = uint8_t(v);
        };
        // 0x81 means version 2 with one report block, and 201 is a receiver report. A length of 7
        // makes 8 words, or 32 bytes, so the SDES starts at byte 32.
        p[0] = 0x81;
        p[1] = 201;
        p[3] = 7;
        put32(4, m_ssrc);
        // The block is for the server's source as last seen in TookPacket; its loss and jitter
        // fields stay 0.
        put32(8, track.sourceSsrc);
        const char cname[] = "nelta";
        // 0x81 with 202 is an SDES with one chunk; item type 1 is CNAME, followed by its length
        // and text.
        p[32] = 0x81;
        p[33] = 202;
        p[35] = 3;
        put32(36, m_ssrc);
        p[40] = 1;
        p[41] = sizeof cname - 1;
        memcpy(p + 42, cname, sizeof cname - 1);
        sockaddr_storage to{};
        socklen_t len = 0;
        if (m_family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&to);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(uint16_t(track.serverRtcpPort));
            // Sent to the connected server, using the address text kept in Connect.
            inet_pton(AF_INET6, m_peer.c_str(), &a->sin6_addr);
            len = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&to);
            a->sin_family = AF_INET;
            a->sin_port = htons(uint16_t(track.serverRtcpPort));
            inet_pton(AF_INET, m_peer.c_str(), &a->sin_addr);
            len = sizeof *a;
        }
        sendto(track.rtcpFd, p, 52, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), len);
    }
}

void RtspClient::KeepAlive()
{
    const int64_t now = SteadyUs();
    if (now >= m_nextKeepAliveUs) {
        // The answer is read and passed over with the packets.
        SendRequest(m_getParameter ? "GET_PARAMETER" : "OPTIONS", m_base, "");
        // The next keep-alive is timed from now, whether or not the send went through.
        m_nextKeepAliveUs = now + std::max(5, m_timeoutSeconds / 2) * int64_t(1000000);
    }
    // Receiver reports go out only on UDP.
    if (m_transport == kUdp && now >= m_nextReportUs) {
        SendReport();
        m_nextReportUs = now + kReportUs;
    }
}

int RtspClient::ReceiveUdp(const Sink& sink)
{
    // The kernel's receive time, on the wall clock, taken over to the steady one: a packet that waited in the
    // socket while this thread was busy still counts from when it came.
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    // Both clocks are read once per call; a datagram's wait is the wall time now less its kernel
    // stamp, taken off the steady time now.
    const int64_t wallNowUs = int64_t(wall.tv_sec) * 1000000 + wall.tv_nsec / 1000;
    const int64_t steadyNowUs = SteadyUs();
    int got = 0;
    uint8_t buffer[65536];
    // The sockets are read in order: video RTP, video RTCP, then audio RTP and RTCP when audio was
    // set up.
    for (int i = 0; i < m_trackCount * 2; ++i) {
        const int stream = i / 2;
        const bool rtcp = i % 2 == 1;
        const int fd = rtcp ? m_tracks[stream].rtcpFd : m_tracks[stream].rtpFd;
        // Bounded, so that a flood of packets never keeps the thread from the pictures it holds.
        for (int taken = 0; fd >= 0 && taken < kMostPacketsAtOnce; ++taken) {
            sockaddr_storage from{};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            iovec io{buffer, sizeof buffer};
            msghdr msg{};
            msg.msg_name = &from;
            msg.msg_namelen = sizeof from;
            msg.msg_iov = &io;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            // The sockets are non-blocking: an empty one returns -1 and ends that socket's turn.
            const ssize_t n = recvmsg(fd, &msg, 0);
            if (n < 0)
                break;
            // Only the server's packets: anyone else's could change what is shown.
            if (AddressText(reinterpret_cast<sockaddr*>(&from)) != m_peer)
                continue;
            if (rtcp) {
                // A BYE on an RTCP socket ends Receive with kEnded.
                if (IsRtcpBye(buffer, std::min(size_t(n), sizeof buffer)))
                    return Fail("the server ended the stream", kEnded, LxStreamReason::Ended);
                continue;
            }
            int64_t arrivedUs = steadyNowUs;
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec at{};
                    memcpy(&at, CMSG_DATA(c), sizeof at);
                    const int64_t waitedUs = wallNowUs - (int64_t(at.tv_sec) * 1000000 + at.tv_nsec / 1000);
                    // A stamp in the future, or older than the silence limit, is ignored, and the
                    // packet counts from now.
                    if (waitedUs > 0 && waitedUs < kSilentUs)
                        arrivedUs = steadyNowUs - waitedUs;
                }
            }
            TookPacket(stream, buffer, std::min(size_t(n), sizeof buffer), arrivedUs, sink);
            // Only video counts as a packet got; audio still goes to the sink.
            got = got || stream == kVideo;
        }
    }
    // 1 when video came and 0 otherwise, or Fail's code after a BYE.
    return got;
}

void RtspClient::TookPacket(int stream, const uint8_t* data, size_t size, int64_t nowUs, const Sink& sink)
{
    if (stream == kVideo) {
        // max keeps an older kernel stamp from moving the silence clock back.
        m_lastPacketUs = std::max(m_lastPacketUs, nowUs);
        m_gotPacket = true;
    }
    // Bytes 8 to 11 of an RTP header are its SSRC, kept for the receiver report's block; shorter
    // data leaves the last value.
    if (size >= 12)
        m_tracks[stream].sourceSsrc =
            uint32_t(data[8]) << 24 | uint32_t(data[9]) << 16 | uint32_t(data[10]) << 8 | data[11];
    if (sink)
        sink(stream, data, size, nowUs);
}

// Loops until video packets have come, untilUs has passed, or a stop is asked for; keep-alives and
// reports go out each round.
int RtspClient::Receive(int64_t untilUs, const Sink& sink)
{
    int got = 0;
    for (;;) {
        KeepAlive();
        // Everything whole in m_in is taken before any wait.
        for (int r; (r = TakeFromConnection(sink, nullptr, nullptr)) != 0;) {
            if (r == kEnded || r == kFailed)
                return r == kEnded ? Fail("the server ended the stream", kEnded, LxStreamReason::Ended)
                                   : Fail("the server's data is damaged", kFailed);
            got = got || r == 1;
        }
        if (m_transport == kUdp) {
            const int r = ReceiveUdp(sink);
            if (r < 0)
                return r;
            got = got || r > 0;
        }
        const int64_t now = SteadyUs();
        // On UDP, no video packet within kUdpFirstUs of PLAY returns kUdpSilent.
        if (m_transport == kUdp && !m_gotPacket && now - m_playedUs > kUdpFirstUs)
            return kUdpSilent;
        // Going kSilentUs without a video packet fails the stream on either transport.
        if (now - m_lastPacketUs > kSilentUs)
            return Fail("no packets for 10 s", kFailed, LxStreamReason::Silent);
        if (got || now >= untilUs || Stopped())
            return got;
        // Room for the connection plus two sockets per track: at most 1 + 2 × 2.
        pollfd p[5] = {{m_fd, POLLIN, 0}};
        nfds_t count = 1;
        for (int i = 0; m_transport == kUdp && i < m_trackCount; ++i) {
            p[count++] = {m_tracks[i].rtpFd, POLLIN, 0};
            p[count++] = {m_tracks[i].rtcpFd, POLLIN, 0};
        }
        // Wakes for the next keep-alive even when untilUs is later.
        const int n = Poll(p, count, std::min(untilUs, m_nextKeepAliveUs));
        // Only the connection is read here; the UDP sockets are read at the top of the next round.
        // A hang-up or error reaches ReadSome, whose false ends the stream.
        if (n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!ReadSome(untilUs))
                return Fail("the server closed the connection", kEnded, LxStreamReason::Ended);
        }
    }
}

int RtspClient::ReadForTest(const uint8_t* data, size_t size, const Sink& sink)
{
    // Runs bytes through the parsers with no socket, as two TCP tracks on channels 0-1 and 2-3.
    Release();
    m_url.Parse("rtsp://127.0.0.1/live");
    m_contentBase = m_url.requestUri;
    m_transport = kTcp;
    m_trackCount = 2;
    for (int i = 0; i < m_trackCount; ++i) {
        m_tracks[i].channel = 2 * i;
        m_tracks[i].rtcpChannel = 2 * i + 1;
    }
    // As one datagram on an RTCP port, and as what the connection brings: its first answer is read as DESCRIBE's,
    // the next ones as SETUP's.
    int ended = IsRtcpBye(data, size) ? 1 : 0;
    m_in.assign(reinterpret_cast<const char*>(data), size);
    int answers = 0;
    for (;;) {
        RtspResponse answer;
        int seq = -1;
        const int r = TakeFromConnection(sink, &answer, &seq);
        if (r == 0 || r == kFailed)
            break;
        ended += r == kEnded;
        // The first answer goes to TakeDescription, and later ones vary track and transport by
        // their count: count 1 gives track 1 on TCP, 2 gives track 0 on TCP, and 3 gives track 1
        // on UDP.
        if (r == 2 && answer.status != 0 && answers++ == 0)
            TakeDescription(answer);
        else if (r == 2 && answer.status != 0)
            TakeSetup(answers % 2, answers % 3 == 0 ? kUdp : kTcp, answer);
    }
    Release();
    // The number of BYEs seen, counting the datagram reading above.
    return ended;
}

} // namespace lxlive
