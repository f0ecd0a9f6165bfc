#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace lxlive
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

class NalUnpacker;

// One picture of an H.264 or H.265 RTP stream, as start-code separated NAL units.
struct LivePicture {
    std::vector<uint8_t> data;
    uint32_t timestamp = 0;
    bool key = false;
    // Packets of it, or before it, never came: the decoder conceals what is missing.
    bool damaged = false;
    // When the last of its packets came, in the caller's microseconds.
    int64_t arrivedUs = 0;
};

// Puts H.264 or H.265 pictures back together from RTP packets (single NAL units, aggregation and fragmentation units)
// in sequence order, closing each on its marker bit, so that a picture is whole as soon as its last packet is in.
// Packets may come out of order; a hole that stays open longer than the reorder wait (or than the caller lets it, see
// LimitWait) is a loss. A picture with a loss is handed out all the same with the whole NAL units that came (and
// the head of a unit cut short), so that the decoder conceals the missing part and plays on; what could not be
// decoded at all is left out: the pictures before the first key frame, and the tail of a unit whose head is gone.
// What it holds is bounded in count and bytes: a flood of packets behind a hole gives up all that is held. Numbers that
// go back and keep counting on from there (an encoder that started over) start the stream over.
class RtpAssembler
{
public:
    struct Stats {
        uint64_t packets = 0;  // accepted
        uint64_t lost = 0;     // sequence numbers given up
        uint64_t damaged = 0;  // pictures handed out with packets missing or units that could not be read
        uint64_t skipped = 0;  // pictures left out: before the first key frame, or nothing readable in them
        uint64_t rejected = 0; // packets not taken: another payload type, stale or far-off numbers, not RTP
    };

    enum Codec { kH264, kH265 };
    // donl: the H.265 stream carries decoding order numbers (its description sets sprop-max-don-diff).
    explicit RtpAssembler(int payloadType, Codec codec = kH264, bool donl = false);

    // A received packet; nowUs is the caller's monotonic clock.
    void Push(const uint8_t* data, size_t size, int64_t nowUs);
    // The next picture in order, if one is ready by nowUs (a hole older than its wait is given up first).
    bool Take(int64_t nowUs, LivePicture* out);
    // When Take has something to do without a further packet (a hole to give up), or -1 when nothing.
    int64_t Deadline() const;
    // Whether a hole holds up the next picture, and that picture's timestamp (the first held one's when its head
    // is missing).
    bool Waiting(uint32_t* timestamp) const;
    // The hole now waited for is given up by then at the latest (yet waited for kLeastWaitUs): its picture is
    // better shown on time with what came than late and whole. Forgotten when the hole closes or is given up.
    void LimitWait(int64_t untilUs);
    void SetReorderWaitUs(int64_t us) { m_waitUs = us; }
    int64_t ReorderWaitUs() const { return m_waitUs; }
    // Starts again as on a fresh stream: the next picture shown is a key frame.
    void Reset();
    const Stats& Counts() const { return m_stats; }
    size_t Held() const { return m_held.size(); }
    // The memory the held packets take, their bookkeeping included.
    size_t HeldBytes() const { return m_heldBytes; }

    // At most this many packets, and this many bytes, are held; a picture larger than kMaxPictureBytes is cut there.
    // The bytes hold a 4K H.265 key frame of a camera at its highest quality (2 to 4 MiB) twice over: 16 views hold
    // 128 MiB at most.
    static constexpr size_t kMaxPackets = 4096;
    static constexpr size_t kMaxHeldBytes = 8 << 20;
    static constexpr size_t kMaxPictureBytes = 8 << 20;
    // Packets this far behind the next one expected, each following the one before, are a stream that started over.
    static constexpr int kRestartPackets = 8;
    // Packets only a little out of order are always waited for this long.
    static constexpr int64_t kLeastWaitUs = 5000;

private:
    struct Packet {
        uint32_t timestamp;
        bool marker;
        int64_t arrivedUs;
        std::vector<uint8_t> payload;
    };

    int64_t Extend(uint16_t seq) const;
    void Start(uint16_t seq, uint32_t ssrc);
    void Hold(int64_t seq, const RtpHeader& h, int64_t nowUs);
    // A packet from before the next expected one: late, or a stream that started over.
    void TakeStale(const uint8_t* data, size_t size, const RtpHeader& h, int64_t nowUs);
    // The last sequence number of the picture that begins at the first held packet, with holes given up; -1 while
    // where it ends is not known yet.
    int64_t EndAcrossHoles(int64_t* lastArrivalUs) const;
    // Packets [m_next, end] make one picture; false when not all of it came or not all of it could be read.
    bool Depacketize(int64_t end, LivePicture* out);
    void Drop(int64_t end);
    void CloseHole();
    int64_t HoleDeadline() const;

    int m_payloadType;
    std::shared_ptr<const NalUnpacker> m_unpacker;
    bool m_started = false;
    uint32_t m_ssrc = 0;
    int64_t m_highest = 0;
    // The sequence number the next picture starts at.
    int64_t m_next = 0;
    std::map<int64_t, Packet> m_held;
    size_t m_heldBytes = 0;
    // Stale packets in a run of following numbers, kept to start over from should the run go on.
    std::vector<std::vector<uint8_t>> m_stale;
    uint16_t m_staleSeq = 0;
    // The first packet missing before the next picture's end while later ones are in, and since when: -1 when none
    // is; the caller's limit on its wait.
    int64_t m_holeSeq = 0;
    int64_t m_holeSinceUs = -1;
    int64_t m_limitUs = -1;
    // Past the hole's deadline, with the picture's end lost too: when the stream has been quiet long enough.
    int64_t m_quietUs = -1;
    int64_t m_waitUs = 40000;
    // A picture handed out before its end was seen: later packets of it are passed over.
    bool m_cutOpen = false;
    uint32_t m_cutTimestamp = 0;
    bool m_needKey = true;
    Stats m_stats;
};

} // namespace lxlive
