#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace lxlive
{

// One NAL unit, or one fragment of one, as an RTP payload carries it: the unit's header (rebuilt for a fragment)
// and the bytes that follow it.
struct NalPiece {
    uint8_t header[2] = {0, 0};
    size_t headerSize = 0;
    const uint8_t* body = nullptr;
    size_t bodySize = 0;
    bool fragment = false;
    bool first = true;
    bool last = true;
};

// How one video codec packs its NAL units into RTP payloads: the assembler's only codec-specific part.
class NalUnpacker
{
public:
    enum Result { kRead, kPassOver, kUnread };
    using Take = std::function<void(const NalPiece&)>;

    virtual ~NalUnpacker() = default;
    // Hands each unit or fragment of a payload to take, in order; kUnread when (the rest of) the payload cannot be
    // read, kPassOver for a payload the format says to pass over.
    virtual Result Unpack(const uint8_t* p, size_t n, const Take& take) const = 0;
    // Whether a unit with that header starts a picture the decoder can begin at.
    virtual bool IsKey(const uint8_t* header) const = 0;
    // The size of a unit's header.
    virtual size_t HeaderSize() const = 0;

protected:
    // The units of an aggregation packet from `at` on, each after its 2-byte size and at least `least` bytes long,
    // with `gap` bytes between one and the next.
    static Result Aggregated(const uint8_t* p, size_t n, size_t at, size_t least, size_t gap, const Take& take);
};

} // namespace lxlive
