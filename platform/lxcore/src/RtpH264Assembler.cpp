#include "RtpH264Assembler.h"

#include <algorithm>
#include <cstdlib>

namespace lxcore
{

namespace
{

enum NalType { kSlice = 1, kIdr = 5, kSei = 6, kSps = 7, kPps = 8, kDelimiter = 9, kStapA = 24, kFuA = 28 };

// Further than this from the packets held, a sequence number starts the stream over rather than opening a hole.
constexpr int64_t kFarJump = 3000;

const uint8_t kStartCode[4] = {0, 0, 0, 1};

// Whether a NAL unit can open a picture: what goes before the first slice, or a slice whose first macroblock is 0
// (coded as a single 1 bit, so the first bit after the header is set).
bool OpensPicture(int type, const uint8_t* rest, size_t restSize)
{
    if (type == kSei || type == kSps || type == kPps || type == kDelimiter)
        return true;
    if (type == kSlice || type == kIdr)
        return restSize > 0 && (rest[0] & 0x80);
    return false;
}

// Whether a payload is the first packet of a picture.
bool StartsPicture(const std::vector<uint8_t>& p)
{
    if (p.empty())
        return false;
    const int type = p[0] & 0x1f;
    if (type >= 1 && type <= 23)
        return OpensPicture(type, p.data() + 1, p.size() - 1);
    if (type == kStapA && p.size() >= 4)
        return OpensPicture(p[3] & 0x1f, p.data() + 4, p.size() - 4);
    if (type == kFuA && p.size() >= 2 && (p[1] & 0x80))
        return OpensPicture(p[1] & 0x1f, p.data() + 2, p.size() - 2);
    return false;
}

} // namespace

bool ParseRtp(const uint8_t* data, size_t size, RtpHeader* out)
{
    if (!data || size < 12 || (data[0] >> 6) != 2)
        return false;
    size_t at = 12 + size_t(data[0] & 0x0f) * 4;
    if (at > size)
        return false;
    if (data[0] & 0x10) {
        if (size - at < 4)
            return false;
        const size_t words = size_t(data[at + 2]) << 8 | data[at + 3];
        at += 4;
        if (size - at < words * 4)
            return false;
        at += words * 4;
    }
    size_t end = size;
    if (data[0] & 0x20) {
        const size_t padding = data[size - 1];
        if (padding == 0 || padding > end - at)
            return false;
        end -= padding;
    }
    out->marker = (data[1] & 0x80) != 0;
    out->payloadType = data[1] & 0x7f;
    out->seq = uint16_t(data[2] << 8 | data[3]);
    out->timestamp = uint32_t(data[4]) << 24 | uint32_t(data[5]) << 16 | uint32_t(data[6]) << 8 | data[7];
    out->ssrc = uint32_t(data[8]) << 24 | uint32_t(data[9]) << 16 | uint32_t(data[10]) << 8 | data[11];
    out->payload = data + at;
    out->size = end - at;
    return true;
}

int64_t RtpH264Assembler::Extend(uint16_t seq) const
{
    return m_highest + int16_t(uint16_t(seq - uint16_t(m_highest)));
}

void RtpH264Assembler::Reset()
{
    m_held.clear();
    m_started = false;
    m_holeSinceUs = -1;
    m_resync = true;
    m_needKey = true;
}

void RtpH264Assembler::Push(const uint8_t* data, size_t size, int64_t nowUs)
{
    RtpHeader h;
    if (!ParseRtp(data, size, &h) || h.payloadType != m_payloadType || h.size == 0) {
        m_stats.rejected++;
        return;
    }
    // Another source (the server started the stream over) or a leap in numbering: what is held cannot continue.
    const bool restart = m_started && (h.ssrc != m_ssrc || std::abs(Extend(h.seq) - m_highest) > kFarJump);
    if (!m_started || restart) {
        if (restart && !m_held.empty())
            m_stats.lost++;
        Reset();
        m_started = true;
        m_ssrc = h.ssrc;
        m_highest = (int64_t(1) << 32) + h.seq;
        m_next = m_highest;
    }
    const int64_t ext = Extend(h.seq);
    if (ext < m_next || m_held.count(ext)) {
        m_stats.rejected++;
        return;
    }
    m_highest = std::max(m_highest, ext);
    m_held.emplace(ext, Packet{h.timestamp, h.marker, nowUs, std::vector<uint8_t>(h.payload, h.payload + h.size)});
    m_stats.packets++;
    // Bounded: with this much behind a hole or in one picture, all that is held is given up at once.
    if (m_held.size() > kMaxPackets) {
        m_held.clear();
        m_next = m_highest + 1;
        m_holeSinceUs = -1;
        m_resync = true;
        m_needKey = true;
        m_stats.lost++;
    }
}

int64_t RtpH264Assembler::Deadline() const
{
    return m_holeSinceUs < 0 ? -1 : m_holeSinceUs + m_waitUs;
}

void RtpH264Assembler::GiveUpHole()
{
    // The first packet missing from m_next on: what comes before it is the head of a damaged picture.
    int64_t hole = m_next;
    while (m_held.count(hole))
        ++hole;
    m_held.erase(m_held.begin(), m_held.lower_bound(hole));
    m_next = hole + 1;
    m_holeSinceUs = -1;
    m_resync = true;
    m_needKey = true;
    m_stats.lost++;
}

void RtpH264Assembler::Drop(int64_t end)
{
    m_held.erase(m_held.begin(), m_held.upper_bound(end));
    m_next = end + 1;
}

bool RtpH264Assembler::Take(int64_t nowUs, LivePicture* out)
{
    for (;;) {
        if (m_held.empty()) {
            m_holeSinceUs = -1;
            return false;
        }
        // After a loss, packets up to the start of the next picture are the tail of the damaged one.
        while (m_resync && !m_held.empty() && m_held.begin()->first == m_next) {
            const Packet& p = m_held.begin()->second;
            if (StartsPicture(p.payload)) {
                m_resync = false;
                break;
            }
            const bool last = p.marker;
            Drop(m_next);
            m_resync = !last;
        }
        if (m_held.empty())
            continue;
        // The picture from m_next: whole at a marker, or where the next one's timestamp begins.
        int64_t seq = m_next;
        int64_t end = -1;
        auto it = m_held.begin();
        const uint32_t timestamp = it->first == m_next ? it->second.timestamp : 0;
        for (; it != m_held.end() && it->first == seq; ++it, ++seq) {
            if (seq > m_next && it->second.timestamp != timestamp) {
                end = seq - 1;
                break;
            }
            if (it->second.marker) {
                end = seq;
                break;
            }
        }
        if (end < 0) {
            // A hole at seq with packets past it; none past it yet means the picture is still coming.
            if (it == m_held.end()) {
                m_holeSinceUs = -1;
                return false;
            }
            // Open since the first packet past it came.
            if (m_holeSinceUs < 0)
                m_holeSinceUs = std::min(nowUs, it->second.arrivedUs);
            if (nowUs - m_holeSinceUs < m_waitUs)
                return false;
            GiveUpHole();
            continue;
        }
        m_holeSinceUs = -1;
        LivePicture picture;
        const bool whole = Depacketize(end, &picture);
        Drop(end);
        if (!whole) {
            m_stats.damaged++;
            m_needKey = true;
            continue;
        }
        if (m_needKey && !picture.key) {
            m_stats.skipped++;
            continue;
        }
        m_needKey = false;
        *out = std::move(picture);
        return true;
    }
}

bool RtpH264Assembler::Depacketize(int64_t end, LivePicture* out)
{
    std::vector<uint8_t>& data = out->data;
    bool inFragment = false;
    auto nal = [&](const uint8_t* p, size_t n) {
        if (n == 0 || (p[0] & 0x80) || data.size() + n + 4 > kMaxPictureBytes)
            return false;
        data.insert(data.end(), kStartCode, kStartCode + 4);
        data.insert(data.end(), p, p + n);
        const int type = p[0] & 0x1f;
        out->key = out->key || type == kIdr;
        return true;
    };
    for (auto it = m_held.begin(); it != m_held.end() && it->first <= end; ++it) {
        const Packet& packet = it->second;
        out->timestamp = packet.timestamp;
        out->arrivedUs = std::max(out->arrivedUs, packet.arrivedUs);
        const uint8_t* p = packet.payload.data();
        const size_t n = packet.payload.size();
        const int type = p[0] & 0x1f;
        if (type >= 1 && type <= 23) {
            if (inFragment || !nal(p, n))
                return false;
        } else if (type == kStapA) {
            if (inFragment)
                return false;
            size_t at = 1;
            while (at < n) {
                if (n - at < 2)
                    return false;
                const size_t length = size_t(p[at]) << 8 | p[at + 1];
                at += 2;
                if (length == 0 || length > n - at || !nal(p + at, length))
                    return false;
                at += length;
            }
        } else if (type == kFuA) {
            if (n < 3 || (p[0] & 0x80))
                return false;
            const bool start = p[1] & 0x80;
            const bool last = p[1] & 0x40;
            if (start == inFragment)
                return false;
            if (start) {
                const uint8_t header = uint8_t((p[0] & 0xe0) | (p[1] & 0x1f));
                if (!nal(&header, 1))
                    return false;
            }
            if (data.size() + n - 2 > kMaxPictureBytes)
                return false;
            data.insert(data.end(), p + 2, p + n);
            inFragment = !last;
        } else if (type != 0 && type < 30) {
            // STAP-B, MTAP and FU-B belong to the interleaved mode, which is never set up.
            return false;
        }
        // 0, 30 and 31 are undefined and are passed over, as the payload format says.
    }
    return !inFragment && !data.empty();
}

} // namespace lxcore
