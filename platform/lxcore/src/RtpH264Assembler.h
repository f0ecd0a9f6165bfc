#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace lxcore
{

// The fixed part of an RTP packet and where its payload lies (padding, contributing sources and header extension
// left out).
struct RtpHeader {
    uint8_t payloadType = 0;
    bool marker = false;
    uint16_t seq = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    const uint8_t* payload = nullptr;
    size_t size = 0;
};

// False for anything that is not a whole RTP version 2 packet.
bool ParseRtp(const uint8_t* data, size_t size, RtpHeader* out);

// One whole picture of an H.264 RTP stream, as start-code separated NAL units.
struct LivePicture {
    std::vector<uint8_t> data;
    uint32_t timestamp = 0;
    bool key = false;
    // When the last of its packets came, in the caller's microseconds.
    int64_t arrivedUs = 0;
};

// Puts H.264 pictures back together from RTP packets (single NAL units, STAP-A, FU-A) in sequence order,
// closing each on its marker bit, so that a picture is whole as soon as its last packet is in. Packets may
// come out of order; a hole that stays open longer than the reorder wait is a loss, and the pictures from the
// damaged one up to the next key frame are never handed out, so the decoder only sees whole pictures that refer
// to whole pictures. What it holds is bounded: a flood of packets behind a hole gives the hole up.
class RtpH264Assembler
{
public:
    struct Stats {
        uint64_t packets = 0;  // accepted
        uint64_t lost = 0;     // holes given up
        uint64_t damaged = 0;  // pictures that could not be put together (bad payload, cut fragments)
        uint64_t skipped = 0;  // whole pictures left out while waiting for a key frame
        uint64_t rejected = 0; // packets not taken: another payload type, stale or far-off numbers, not RTP
    };

    explicit RtpH264Assembler(int payloadType) : m_payloadType(payloadType) {}

    // A received packet; nowUs is the caller's monotonic clock.
    void Push(const uint8_t* data, size_t size, int64_t nowUs);
    // The next whole picture in order, if one is ready by nowUs (a hole older than the wait is given up first).
    bool Take(int64_t nowUs, LivePicture* out);
    // When a hole now waited for is given up, or -1 when none is.
    int64_t Deadline() const;
    void SetReorderWaitUs(int64_t us) { m_waitUs = us; }
    int64_t ReorderWaitUs() const { return m_waitUs; }
    // Starts again as on a fresh stream: the next picture shown is a key frame.
    void Reset();
    const Stats& Counts() const { return m_stats; }
    size_t Held() const { return m_held.size(); }

    // At most this many packets are held; a picture larger than this many bytes is damaged.
    static constexpr size_t kMaxPackets = 4096;
    static constexpr size_t kMaxPictureBytes = 8 << 20;

private:
    struct Packet {
        uint32_t timestamp;
        bool marker;
        int64_t arrivedUs;
        std::vector<uint8_t> payload;
    };

    int64_t Extend(uint16_t seq) const;
    // Gives up the first packet missing from m_next on: what is held of its picture goes, and the stream waits for
    // a key frame.
    void GiveUpHole();
    // Packets [m_next, end] make one picture; false when its payload does not put together.
    bool Depacketize(int64_t end, LivePicture* out);
    void Drop(int64_t end);

    int m_payloadType;
    bool m_started = false;
    uint32_t m_ssrc = 0;
    int64_t m_highest = 0;
    // The sequence number the next picture starts at.
    int64_t m_next = 0;
    std::map<int64_t, Packet> m_held;
    // Since when the packet at m_next is missing while later ones are in, -1 when it is not.
    int64_t m_holeSinceUs = -1;
    int64_t m_waitUs = 40000;
    // Until a picture boundary is seen, packets may be the tail of a picture whose head is gone.
    bool m_resync = true;
    bool m_needKey = true;
    Stats m_stats;
};

} // namespace lxcore
