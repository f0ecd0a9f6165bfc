#pragma once

#include "NalUnpacker.h"

namespace lxlive
{

// H.265's RTP payload: single units, aggregation packets and fragmentation units, with the decoding order numbers
// (DONL, DOND) that a stream whose description sets sprop-max-don-diff carries, read past. Units are taken in the
// order they come, so a stream that needs them reordered by those numbers is not one for this unpacker.
class H265Unpacker : public NalUnpacker
{
public:
    explicit H265Unpacker(bool donl) : m_donl(donl) {}
    Result Unpack(const uint8_t* p, size_t n, const Take& take) const override;
    bool IsKey(const uint8_t* header) const override;
    size_t HeaderSize() const override { return 2; }

private:
    bool m_donl;
};

} // namespace lxlive
