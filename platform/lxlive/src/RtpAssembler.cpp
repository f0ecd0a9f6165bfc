#include "RtpAssembler.h"

#include "H264Unpacker.h"
#include "H265Unpacker.h"

#include <algorithm>
#include <cstdlib>

namespace lxlive
{

namespace
{

// Further than this from the packets held, a sequence number starts the stream over rather than opening a hole.
constexpr int64_t kFarJump = 3000;

const uint8_t kStartCode[4] = {0, 0, 0, 1};

// What a held packet takes besides its payload: its record, the map's node and the allocator's own words.
constexpr size_t kPacketOverhead = 128;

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

RtpAssembler::RtpAssembler(int payloadType, Codec codec, bool donl) : m_payloadType(payloadType)
{
    if (codec == kH265)
        m_unpacker = std::make_shared<H265Unpacker>(donl);
    else
        m_unpacker = std::make_shared<H264Unpacker>();
}

int64_t RtpAssembler::Extend(uint16_t seq) const
{
    return m_highest + int16_t(uint16_t(seq - uint16_t(m_highest)));
}

void RtpAssembler::CloseHole()
{
    m_holeSinceUs = -1;
    m_limitUs = -1;
    m_quietUs = -1;
}

void RtpAssembler::Reset()
{
    m_held.clear();
    m_heldBytes = 0;
    m_stale.clear();
    m_started = false;
    CloseHole();
    m_cutOpen = false;
    m_needKey = true;
}

void RtpAssembler::Start(uint16_t seq, uint32_t ssrc)
{
    Reset();
    m_started = true;
    m_ssrc = ssrc;
    m_highest = (int64_t(1) << 32) + seq;
    m_next = m_highest;
}

void RtpAssembler::Push(const uint8_t* data, size_t size, int64_t nowUs)
{
    RtpHeader h;
    if (!ParseRtp(data, size, &h) || h.payloadType != m_payloadType || h.size == 0) {
        m_stats.rejected++;
        return;
    }
    // Another source (the server started the stream over) or a leap in numbering: what is held cannot continue, and
    // the decoder's pictures may not be the ones the new packets refer to.
    const bool restart = m_started && (h.ssrc != m_ssrc || std::abs(Extend(h.seq) - m_highest) > kFarJump);
    if (!m_started || restart) {
        if (restart && !m_held.empty())
            m_stats.lost++;
        Start(h.seq, h.ssrc);
    }
    const int64_t ext = Extend(h.seq);
    if (ext < m_next) {
        TakeStale(data, size, h, nowUs);
        return;
    }
    if (m_held.count(ext)) {
        m_stats.rejected++;
        return;
    }
    m_stale.clear();
    Hold(ext, h, nowUs);
}

void RtpAssembler::Hold(int64_t seq, const RtpHeader& h, int64_t nowUs)
{
    m_highest = std::max(m_highest, seq);
    m_held.emplace(seq, Packet{h.timestamp, h.marker, nowUs, std::vector<uint8_t>(h.payload, h.payload + h.size)});
    m_heldBytes += h.size + kPacketOverhead;
    m_stats.packets++;
    // Bounded: with this much behind a hole or in one picture, all that is held is given up at once, and what comes
    // next cannot refer to anything the decoder holds until a key frame.
    if (m_held.size() > kMaxPackets || m_heldBytes > kMaxHeldBytes) {
        m_stats.lost += uint64_t(m_highest + 1 - m_next) - m_held.size();
        m_held.clear();
        m_heldBytes = 0;
        m_next = m_highest + 1;
        CloseHole();
        m_needKey = true;
    }
}

void RtpAssembler::TakeStale(const uint8_t* data, size_t size, const RtpHeader& h, int64_t nowUs)
{
    m_stats.rejected++;
    // A late or repeated packet comes alone; an encoder that started over keeps counting on from where it went back.
    if (!m_stale.empty() && h.seq != uint16_t(m_staleSeq + 1))
        m_stale.clear();
    m_staleSeq = h.seq;
    m_stale.emplace_back(data, data + size);
    if (m_stale.size() < size_t(kRestartPackets))
        return;
    const std::vector<std::vector<uint8_t>> run = std::move(m_stale);
    m_stats.rejected -= run.size();
    if (!m_held.empty())
        m_stats.lost++;
    Reset();
    for (const std::vector<uint8_t>& packet : run)
        Push(packet.data(), packet.size(), nowUs);
}

int64_t RtpAssembler::HoleDeadline() const
{
    int64_t at = m_holeSinceUs + m_waitUs;
    if (m_limitUs >= 0)
        at = std::min(at, std::max(m_limitUs, m_holeSinceUs + kLeastWaitUs));
    return at;
}

int64_t RtpAssembler::Deadline() const
{
    return m_holeSinceUs < 0 ? -1 : std::max(HoleDeadline(), m_quietUs);
}

bool RtpAssembler::Waiting(uint32_t* timestamp) const
{
    if (m_holeSinceUs < 0 || m_held.empty())
        return false;
    *timestamp = m_held.begin()->second.timestamp;
    return true;
}

void RtpAssembler::LimitWait(int64_t untilUs)
{
    if (m_holeSinceUs >= 0)
        m_limitUs = untilUs;
}

int64_t RtpAssembler::EndAcrossHoles(int64_t* lastArrivalUs) const
{
    const uint32_t timestamp = m_held.begin()->second.timestamp;
    *lastArrivalUs = 0;
    for (const auto& [seq, packet] : m_held) {
        // What is missing before the next picture's first packet is taken as this one's lost end.
        if (packet.timestamp != timestamp)
            return seq - 1;
        *lastArrivalUs = std::max(*lastArrivalUs, packet.arrivedUs);
        if (packet.marker)
            return seq;
    }
    return -1;
}

void RtpAssembler::Drop(int64_t end)
{
    const auto stop = m_held.upper_bound(end);
    m_stats.lost += uint64_t(end + 1 - m_next) - uint64_t(std::distance(m_held.begin(), stop));
    for (auto it = m_held.begin(); it != stop; ++it)
        m_heldBytes -= it->second.payload.size() + kPacketOverhead;
    m_held.erase(m_held.begin(), stop);
    m_next = end + 1;
}

bool RtpAssembler::Take(int64_t nowUs, LivePicture* out)
{
    for (;;) {
        if (m_held.empty()) {
            CloseHole();
            return false;
        }
        // The picture from m_next: whole at a marker, or where the next one's timestamp begins.
        int64_t seq = m_next;
        int64_t end = -1;
        auto it = m_held.begin();
        const uint32_t timestamp = it->second.timestamp;
        for (; it != m_held.end() && it->first == seq; ++it, ++seq) {
            if (it->second.timestamp != timestamp) {
                end = seq - 1;
                break;
            }
            if (it->second.marker) {
                end = seq;
                break;
            }
        }
        bool open = false;
        if (end < 0) {
            // A hole at seq with packets past it; none past it yet means the picture is still coming.
            if (it == m_held.end()) {
                CloseHole();
                return false;
            }
            // Open since the first packet past it came; a hole further on is another.
            if (m_holeSinceUs < 0 || m_holeSeq != seq) {
                m_holeSeq = seq;
                m_holeSinceUs = std::min(nowUs, it->second.arrivedUs);
                m_limitUs = -1;
                m_quietUs = -1;
            }
            if (nowUs < HoleDeadline())
                return false;
            int64_t lastArrivalUs = 0;
            end = EndAcrossHoles(&lastArrivalUs);
            if (end < 0) {
                // Where the picture ends is lost too, and nothing after it came: what did goes once the stream has
                // been quiet for a wait.
                m_quietUs = lastArrivalUs + m_waitUs;
                if (nowUs < m_quietUs)
                    return false;
                end = m_held.rbegin()->first;
                open = true;
            }
        }
        CloseHole();
        LivePicture picture;
        const bool whole = Depacketize(end, &picture);
        Drop(end);
        // The rest of a picture handed out before its end came.
        if (m_cutOpen && picture.timestamp == m_cutTimestamp)
            continue;
        if (picture.data.empty() || (m_needKey && !picture.key)) {
            m_stats.skipped++;
            continue;
        }
        m_needKey = false;
        m_cutOpen = open;
        m_cutTimestamp = picture.timestamp;
        picture.damaged = !whole;
        if (!whole)
            m_stats.damaged++;
        *out = std::move(picture);
        return true;
    }
}

bool RtpAssembler::Depacketize(int64_t end, LivePicture* out)
{
    std::vector<uint8_t>& data = out->data;
    bool whole = true;
    bool inFragment = false;
    // A unit whose later fragments are lost goes to the decoder as far as it came: its head decodes, and the decoder
    // conceals the rest. Concealing the whole unit instead gave a worse picture, by 1 to 3 dB.
    auto cut = [&] {
        whole = whole && !inFragment;
        inFragment = false;
    };
    const size_t headerSize = m_unpacker->HeaderSize();
    // A unit's start code and header, of the size bytes there; false for one that cannot be read, or that the
    // picture has no room for.
    auto begin = [&](const uint8_t* header, size_t size) {
        if (size < headerSize || (header[0] & 0x80) || data.size() + headerSize + 4 > kMaxPictureBytes) {
            whole = false;
            return false;
        }
        data.insert(data.end(), kStartCode, kStartCode + 4);
        data.insert(data.end(), header, header + headerSize);
        out->key = out->key || m_unpacker->IsKey(header);
        return true;
    };
    auto append = [&](const uint8_t* p, size_t n) {
        if (data.size() + n > kMaxPictureBytes) {
            cut();
            whole = false;
            return false;
        }
        data.insert(data.end(), p, p + n);
        return true;
    };
    const NalUnpacker::Take take = [&](const NalPiece& piece) {
        if (!piece.fragment) {
            cut();
            // A whole unit: its header is the first bytes of its body, or given apart when something lay between.
            const bool apart = piece.headerSize > 0;
            const uint8_t* header = apart ? piece.header : piece.body;
            if (begin(header, apart ? piece.headerSize : piece.bodySize)) {
                const size_t skip = apart ? 0 : headerSize;
                append(piece.body + skip, piece.bodySize - skip);
            }
            return;
        }
        if (!piece.first && !inFragment) {
            // The tail of a unit whose head is gone: nothing in it can be decoded.
            whole = false;
            return;
        }
        if (piece.first) {
            cut();
            if (!begin(piece.header, piece.headerSize))
                return;
            inFragment = true;
        }
        if (append(piece.body, piece.bodySize))
            inFragment = !piece.last;
    };
    int64_t expected = m_next;
    for (auto it = m_held.begin(); it != m_held.end() && it->first <= end; ++it) {
        if (it->first != expected) {
            cut();
            whole = false;
        }
        expected = it->first + 1;
        const Packet& packet = it->second;
        out->timestamp = packet.timestamp;
        out->arrivedUs = std::max(out->arrivedUs, packet.arrivedUs);
        if (m_unpacker->Unpack(packet.payload.data(), packet.payload.size(), take) == NalUnpacker::kUnread) {
            cut();
            whole = false;
        }
    }
    cut();
    return whole;
}

} // namespace lxlive
