#include "RtspText.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace lxlive
{

namespace
{

// A response head or body larger than these is no answer we wait for.
constexpr size_t kMaxHead = 16 * 1024;
// Beyond these a description's numbers are not taken: no media clock runs faster, no camera has more sound channels,
// and a session timeout of more than a day means none.
constexpr int kMostClockRate = 1000000;
constexpr int kMostChannels = 8;
constexpr int kMostSessionTimeout = 86400;

std::string Lower(std::string s)
{
    // Each byte is cast to unsigned char before tolower, which keeps the call defined for bytes
    // above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(tolower(c)); });
    return s;
}

std::string Trim(const std::string& s)
{
    // Text made only of whitespace yields an empty string, because b runs up to e.
    size_t b = 0, e = s.size();
    while (b < e && isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool StartsWithNoCase(const std::string& s, const char* prefix)
{
    const size_t n = strlen(prefix);
    return s.size() >= n && Lower(s.substr(0, n)) == prefix;
}

std::string PercentDecoded(const std::string& s)
{
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(s)).toStdString();
}

// A decimal number of at most `most`, read without overflow; -1 for anything else.
long BoundedNumber(const std::string& text, long most)
{
    // A sign, a space or empty text all give -1, so callers treat any negative result as "not
    // given".
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return -1;
    const long value = atol(text.c_str());
    return value <= most ? value : -1;
}

bool ParsePort(const std::string& text, int* port)
{
    // *port is written even when the text is rejected, and 0 counts as invalid.
    const long value = BoundedNumber(text, 65535);
    *port = int(value);
    return value > 0;
}

// The leading digits of text as a number of at most `most`, else fallback.
int LeadingNumber(const char* text, int most, int fallback)
{
    size_t n = 0;
    // Reading stops at the first non-digit, so "90000/2" gives 90000; no digits at all gives the
    // fallback.
    while (isdigit(static_cast<unsigned char>(text[n])))
        ++n;
    const long value = BoundedNumber(std::string(text, n), most);
    return value < 0 ? fallback : int(value);
}

// The NAL units of a comma-separated list of base64 ones, each after a start code.
void AppendUnits(const std::string& list, std::vector<uint8_t>* out)
{
    size_t from = 0;
    while (from < list.size()) {
        // Empty items and items that decode to nothing add no start code; after the last item from
        // becomes size + 1 and the loop ends.
        size_t comma = list.find(',', from);
        if (comma == std::string::npos)
            comma = list.size();
        const QByteArray nal = QByteArray::fromBase64(QByteArray::fromStdString(list.substr(from, comma - from)));
        if (!nal.isEmpty()) {
            const uint8_t start[4] = {0, 0, 0, 1};
            out->insert(out->end(), start, start + 4);
            out->insert(out->end(), nal.begin(), nal.end());
        }
        from = comma + 1;
    }
}

std::string Md5Hex(const std::string& text)
{
    // The result is 32 lower-case hex digits, as Digest expects.
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

// The parameters of one challenge ("Digest realm=\"x\", nonce=\"y\""), names in lower case.
std::map<std::string, std::string> ChallengeParams(const std::string& text)
{
    std::map<std::string, std::string> out;
    // Scanning starts after the first space so the scheme word is skipped; text with no space
    // gives an empty map. A name that appears twice keeps its last value.
    size_t at = text.find(' ');
    while (at != std::string::npos && at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == ','))
            ++at;
        const size_t eq = text.find('=', at);
        if (eq == std::string::npos)
            break;
        const std::string name = Lower(Trim(text.substr(at, eq - at)));
        at = eq + 1;
        std::string value;
        if (at < text.size() && text[at] == '"') {
            ++at;
            while (at < text.size() && text[at] != '"') {
                // A backslash makes the next character literal, so \" does not end the value.
                if (text[at] == '\\' && at + 1 < text.size())
                    ++at;
                value += text[at++];
            }
            // This steps over the closing quote; an unterminated value leaves at past the end and
            // stops the loop.
            ++at;
        } else {
            const size_t end = text.find(',', at);
            value = Trim(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            // An unquoted last value sets at to npos, which ends the loop.
            at = end;
        }
        out[name] = value;
    }
    return out;
}

} // namespace

bool RtspUrl::Parse(const std::string& url)
{
    if (!StartsWithNoCase(url, "rtsp://"))
        return false;
    const size_t begin = 7;
    size_t pathAt = url.find_first_of("/?", begin);
    if (pathAt == std::string::npos)
        pathAt = url.size();
    std::string authority = url.substr(begin, pathAt - begin);
    // The last '@' is used, so an unencoded '@' in the password still splits correctly.
    const size_t at = authority.rfind('@');
    user.clear();
    password.clear();
    if (at != std::string::npos) {
        const std::string info = authority.substr(0, at);
        const size_t colon = info.find(':');
        // With no colon, substr takes the whole user info as the user name.
        user = PercentDecoded(info.substr(0, colon));
        if (colon != std::string::npos)
            password = PercentDecoded(info.substr(colon + 1));
        authority = authority.substr(at + 1);
    }
    port = 554;
    std::string hostPort = authority;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        // An IPv6 literal is stored without its brackets; after ']' only ":port" may follow.
        host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || !ParsePort(rest.substr(1), &port)))
            return false;
    } else {
        // An unbracketed host takes the text up to the last ':' as the host.
        const size_t colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos && !ParsePort(authority.substr(colon + 1), &port))
            return false;
    }
    if (host.empty() || host.find_first_of(" \r\n\t") != std::string::npos)
        return false;
    std::string path = url.substr(pathAt);
    if (path.find_first_of("\r\n") != std::string::npos)
        return false;
    // An empty path becomes "/" and "?x" becomes "/?x".
    if (path.empty() || path[0] != '/')
        path = "/" + path;
    requestUri = "rtsp://" + hostPort + path;
    return true;
}

std::string RtspResponse::Header(const char* name) const
{
    // Matching ignores case. An absent header and an empty one both give an empty string.
    const std::vector<std::string> all = Headers(name);
    return all.empty() ? std::string() : all.front();
}

std::vector<std::string> RtspResponse::Headers(const char* name) const
{
    std::vector<std::string> out;
    const std::string wanted = Lower(name);
    for (const auto& h : headers)
        if (Lower(h.first) == wanted)
            out.push_back(h.second);
    return out;
}

size_t RtspResponse::ContentLength() const
{
    // An absent or malformed length counts as 0, a head with no body.
    const long length = BoundedNumber(Header("Content-Length"), 999999999);
    return length < 0 ? 0 : size_t(length);
}

int RtspResponse::Sequence() const
{
    // Gives -1 when CSeq is missing or not a plain number.
    return int(BoundedNumber(Header("CSeq"), INT32_MAX));
}

long ParseMessageHead(const char* data, size_t size, RtspResponse* out)
{
    // Only the first kMaxHead bytes are searched, so a huge buffer costs no more than a full head.
    const std::string text(data, std::min(size, kMaxHead));
    const size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos)
        return size >= kMaxHead ? -1 : 0;
    *out = RtspResponse();
    size_t line = text.find("\r\n");
    const std::string first = text.substr(0, line);
    // For "RTSP/1.0 200 OK" the code is the three characters after the first space and the reason
    // is what follows them.
    if (first.compare(0, 5, "RTSP/") == 0) {
        const size_t sp = first.find(' ');
        const std::string code = sp == std::string::npos ? std::string() : first.substr(sp + 1, 3);
        if (code.size() != 3 || !std::all_of(code.begin(), code.end(), ::isdigit))
            return -1;
        out->status = atoi(code.c_str());
        out->reason = Trim(first.substr(std::min(first.size(), sp + 4)));
    } else if (first.find(" RTSP/1.0") == std::string::npos) {
        return -1;
    }
    // Each pass takes the text between two CRLFs. Lines without a colon are dropped, and repeated
    // headers are kept in order.
    while (line < end) {
        const size_t next = text.find("\r\n", line + 2);
        const std::string h = text.substr(line + 2, next - line - 2);
        const size_t colon = h.find(':');
        if (colon != std::string::npos)
            out->headers.emplace_back(Trim(h.substr(0, colon)), Trim(h.substr(colon + 1)));
        line = next;
    }
    return long(end + 4);
}

SdpStreams ParseSdp(const std::string& sdp)
{
    SdpStreams out;
    SdpMedia* media = nullptr;
    // An a=control before the first m= line belongs to the session.
    bool inSession = true;
    size_t at = 0;
    while (at < sdp.size()) {
        size_t end = sdp.find('\n', at);
        if (end == std::string::npos)
            end = sdp.size();
        // Trim strips the '\r', so CRLF and bare LF lines both parse.
        const std::string line = Trim(sdp.substr(at, end - at));
        at = end + 1;
        if (line.rfind("m=", 0) == 0) {
            inSession = false;
            // "m=<kind> <port> <proto> <format>...": the first section of each kind is kept.
            media = nullptr;
            SdpMedia* kind = line.rfind("m=video ", 0) == 0   ? &out.video
                             : line.rfind("m=audio ", 0) == 0 ? &out.audio
                                                              : nullptr;
            // In "m=video 0 RTP/AVP 96" these find the spaces after "video", after the port and
            // after the protocol. Only the first format, 96, is used.
            const size_t proto = line.find(' ', 2);
            const size_t format = proto == std::string::npos ? proto : line.find(' ', proto + 1);
            const size_t type = format == std::string::npos ? format : line.find(' ', format + 1);
            // A section with fewer than four fields does not claim its kind.
            if (kind && !kind->present && type != std::string::npos) {
                media = kind;
                media->present = true;
                media->payloadType = LeadingNumber(line.c_str() + type + 1, 127, -1);
                // Static types 0 and 8 are preset because such sections often carry no rtpmap; a
                // later rtpmap still overrides them.
                if (media->payloadType == 0 || media->payloadType == 8) {
                    media->encoding = media->payloadType == 0 ? "PCMU" : "PCMA";
                    media->clockRate = 8000;
                }
            }
            continue;
        }
        if (line.rfind("a=control:", 0) == 0) {
            if (inSession)
                out.sessionControl = line.substr(10);
            else if (media)
                media->control = line.substr(10);
            continue;
        }
        if (!media)
            continue;
        // The trailing space makes type 96 match "a=rtpmap:96 ..." but not "a=rtpmap:960 ...".
        const std::string pt = std::to_string(media->payloadType) + " ";
        if (line.rfind("a=rtpmap:" + pt, 0) == 0) {
            // "<encoding>/<clock rate>[/<channels>]"
            const std::string map = line.substr(9 + pt.size());
            const size_t slash = map.find('/');
            media->encoding = map.substr(0, slash);
            // "H264/90000" gives clock 90000 and 1 channel, while "opus/48000/2" gives 2 channels.
            // A figure over its limit becomes 0.
            media->clockRate =
                slash == std::string::npos ? 0 : LeadingNumber(map.c_str() + slash + 1, kMostClockRate, 0);
            const size_t second = slash == std::string::npos ? slash : map.find('/', slash + 1);
            media->channels =
                second == std::string::npos ? 1 : LeadingNumber(map.c_str() + second + 1, kMostChannels, 0);
        } else if (line.rfind("a=fmtp:" + pt, 0) == 0) {
            media->fmtp = line.substr(7 + pt.size());
        }
    }
    // A kept section whose payload type was not a number from 0 to 127 is cleared and counts as
    // absent.
    for (SdpMedia* m : {&out.video, &out.audio})
        if (m->present && (m->payloadType < 0 || m->payloadType > 127))
            *m = SdpMedia();
    return out;
}

std::string FmtpParam(const std::string& fmtp, const char* name)
{
    // Items are split at ';'. The name must be given in lower case, the first match wins, and no
    // match gives an empty string.
    size_t at = 0;
    while (at < fmtp.size()) {
        size_t end = fmtp.find(';', at);
        if (end == std::string::npos)
            end = fmtp.size();
        const std::string item = Trim(fmtp.substr(at, end - at));
        const size_t eq = item.find('=');
        if (eq != std::string::npos && Lower(Trim(item.substr(0, eq))) == name)
            return Trim(item.substr(eq + 1));
        at = end + 1;
    }
    return std::string();
}

bool IsEncoding(const SdpMedia& media, const char* name)
{
    // Comparison ignores case on both sides.
    return Lower(media.encoding) == Lower(name);
}

int FmtpNumber(const std::string& fmtp, const char* name)
{
    // A missing or non-numeric value gives 0.
    return LeadingNumber(FmtpParam(fmtp, name).c_str(), INT32_MAX, 0);
}

int H264PacketizationMode(const std::string& fmtp)
{
    // A missing parameter gives 0, the single-NAL mode value.
    return FmtpNumber(fmtp, "packetization-mode");
}

std::vector<uint8_t> H264ParameterSets(const std::string& fmtp)
{
    std::vector<uint8_t> out;
    AppendUnits(FmtpParam(fmtp, "sprop-parameter-sets"), &out);
    return out;
}

std::vector<uint8_t> H265ParameterSets(const std::string& fmtp)
{
    std::vector<uint8_t> out;
    // Units always come out as VPS, SPS, PPS, whatever order the fmtp lists them in.
    for (const char* name : {"sprop-vps", "sprop-sps", "sprop-pps"})
        AppendUnits(FmtpParam(fmtp, name), &out);
    return out;
}

std::string ResolveControl(const std::string& base, const std::string& sessionControl, const std::string& control)
{
    std::string root = base;
    // A relative session control is ignored, and only an absolute one replaces base.
    if (!sessionControl.empty() && sessionControl != "*")
        root = StartsWithNoCase(sessionControl, "rtsp://") ? sessionControl : root;
    if (control.empty() || control == "*")
        return root;
    if (StartsWithNoCase(control, "rtsp://"))
        return control;
    if (!root.empty() && root.back() != '/')
        root += '/';
    return root + control;
}

RtspTransport ParseTransport(const std::string& value)
{
    RtspTransport t;
    // "a" or "a-b"; a pair out of range (ports 1-65535, channels 0-255) is taken as not given.
    auto pair = [](const std::string& v, long least, long most, int* a, int* b) {
        const size_t dash = v.find('-');
        const long first = BoundedNumber(v.substr(0, dash), most);
        // A single number n stands for the pair n and n + 1. For "65535" the second would be
        // 65536, so the pair is rejected.
        const long second = dash == std::string::npos ? first + 1 : BoundedNumber(v.substr(dash + 1), most);
        // first < least also catches the -1 of an unreadable number; rejected pairs leave the
        // fields untouched.
        if (first < least || second < least || second > most)
            return;
        *a = int(first);
        *b = int(second);
    };
    size_t at = 0;
    while (at < value.size()) {
        size_t end = value.find(';', at);
        if (end == std::string::npos)
            end = value.size();
        // Items are lowered so parameter names match in any case.
        const std::string item = Lower(Trim(value.substr(at, end - at)));
        if (item.rfind("server_port=", 0) == 0)
            pair(item.substr(12), 1, 65535, &t.serverRtp, &t.serverRtcp);
        else if (item.rfind("interleaved=", 0) == 0)
            pair(item.substr(12), 0, 255, &t.channelRtp, &t.channelRtcp);
        at = end + 1;
    }
    return t;
}

std::string ParseSession(const std::string& value, int* timeoutSeconds)
{
    const size_t semi = value.find(';');
    *timeoutSeconds = 60;
    // Lowering keeps the length, so t indexes value too; the search starts at the first ';'.
    // "1234;timeout=30" gives "1234" and 30, while a timeout of 0 or over a day keeps 60.
    const size_t t = Lower(value).find("timeout=", semi == std::string::npos ? value.size() : semi);
    if (t != std::string::npos) {
        const int seconds = LeadingNumber(value.c_str() + t + 8, kMostSessionTimeout, 0);
        if (seconds > 0)
            *timeoutSeconds = seconds;
    }
    return Trim(value.substr(0, semi));
}

std::string AnswerChallenge(const std::vector<std::string>& challenges, const std::string& method,
                            const std::string& uri, const std::string& user, const std::string& password,
                            int* nonceCount)
{
    // The first Digest challenge with a nonce and an MD5 (or unnamed) algorithm wins over any
    // Basic one. With neither, the result is empty.
    for (const std::string& c : challenges) {
        if (!StartsWithNoCase(c, "digest "))
            continue;
        std::map<std::string, std::string> p = ChallengeParams(c);
        const std::string algorithm = Lower(p["algorithm"]);
        if (p["nonce"].empty() || (!algorithm.empty() && algorithm != "md5"))
            continue;
        const std::string ha1 = Md5Hex(user + ":" + p["realm"] + ":" + password);
        const std::string ha2 = Md5Hex(method + ":" + uri);
        std::string out = "Digest username=\"" + user + "\", realm=\"" + p["realm"] + "\", nonce=\"" + p["nonce"] +
                          "\", uri=\"" + uri + "\"";
        // Any qop list containing "auth", such as "auth,auth-int", is answered with qop=auth.
        const bool qopAuth = Lower(p["qop"]).find("auth") != std::string::npos;
        if (qopAuth) {
            char nc[9];
            // The count is raised before use, so the first answer carries 00000001; the caller
            // keeps it between requests.
            snprintf(nc, sizeof nc, "%08x", ++*nonceCount);
            char cnonce[17];
            // A fresh random 16-digit client nonce is drawn for each answer.
            snprintf(cnonce, sizeof cnonce, "%016llx",
                     static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
            const std::string response = Md5Hex(ha1 + ":" + p["nonce"] + ":" + nc + ":" + cnonce + ":auth:" + ha2);
            out += ", response=\"" + response + "\", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\"";
        } else {
            // Without qop the response is MD5(HA1:nonce:HA2), with no nc or cnonce.
            out += ", response=\"" + Md5Hex(ha1 + ":" + p["nonce"] + ":" + ha2) + "\"";
        }
        if (!p["opaque"].empty())
            out += ", opaque=\"" + p["opaque"] + "\"";
        // The algorithm is echoed only when the challenge named one.
        if (!algorithm.empty())
            out += ", algorithm=MD5";
        return out;
    }
    for (const std::string& c : challenges)
        if (StartsWithNoCase(c, "basic"))
            return "Basic " + QByteArray::fromStdString(user + ":" + password).toBase64().toStdString();
    return std::string();
}

} // namespace lxlive
