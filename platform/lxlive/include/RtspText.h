#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lxlive
{

// The parts of an "rtsp://[user[:password]@]host[:port][/path]" URL. The request URI is the URL without its
// credentials, which are sent only in an Authorization header.
struct RtspUrl {
    std::string host;
    int port = 554;
    std::string user;
    std::string password;
    std::string requestUri;

    bool Parse(const std::string& url);
};

// A message's status line (0 for a request), headers and body.
struct RtspResponse {
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (case aside), empty when there is none.
    std::string Header(const char* name) const;
    std::vector<std::string> Headers(const char* name) const;
    size_t ContentLength() const;
    // The CSeq header's number, -1 when there is none that reads.
    int Sequence() const;
};

// Reads the head of a message (status or request line and headers, up to the empty line) from data; a request of
// the server's own has status 0. Returns the bytes it took, 0 while the head is not all in, -1 for something that
// is no RTSP message.
long ParseMessageHead(const char* data, size_t size, RtspResponse* out);

// One media section of a stream description.
struct SdpMedia {
    bool present = false;
    int payloadType = -1;
    // From its rtpmap, else the static payload type's (0 PCMU, 8 PCMA); empty when neither names it.
    std::string encoding;
    int clockRate = 0;
    int channels = 1;
    std::string control;
    std::string fmtp;
};

// The first video and the first audio section of a description, and its session-level control.
struct SdpStreams {
    std::string sessionControl;
    SdpMedia video;
    SdpMedia audio;
};
SdpStreams ParseSdp(const std::string& sdp);

// An H.264 stream's sprop-parameter-sets as start-code separated NAL units, and its packetization mode.
std::vector<uint8_t> H264ParameterSets(const std::string& fmtp);
int H264PacketizationMode(const std::string& fmtp);
// An H.265 stream's sprop-vps, sprop-sps and sprop-pps as start-code separated NAL units.
std::vector<uint8_t> H265ParameterSets(const std::string& fmtp);
// A numeric attribute of an "a=fmtp" line, 0 when it has none that reads.
int FmtpNumber(const std::string& fmtp, const char* name);
// An attribute of an "a=fmtp" line's list ("a=b; c=d"), named in lower case; empty when it has none.
std::string FmtpParam(const std::string& fmtp, const char* name);
// Whether an encoding name is that one, whatever its case.
bool IsEncoding(const SdpMedia& media, const char* name);

// Where a stream's SETUP goes: its control attribute read against the base URL.
std::string ResolveControl(const std::string& base, const std::string& sessionControl, const std::string& control);

// What a SETUP's Transport answer says; a port or channel pair out of range is left as not given.
struct RtspTransport {
    int serverRtp = 0;
    int serverRtcp = 0;
    int channelRtp = -1;
    int channelRtcp = -1;
};
RtspTransport ParseTransport(const std::string& value);

// The session id of a Session header and the timeout it names in seconds (60 when it names none).
std::string ParseSession(const std::string& value, int* timeoutSeconds);

// The Authorization header value answering a 401's challenges (Digest preferred over Basic), empty when none of
// them is one we answer. nonceCount counts the answers given to one Digest nonce.
std::string AnswerChallenge(const std::vector<std::string>& challenges, const std::string& method,
                            const std::string& uri, const std::string& user, const std::string& password,
                            int* nonceCount);

} // namespace lxlive
