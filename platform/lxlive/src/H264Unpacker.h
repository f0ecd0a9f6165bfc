#pragma once

#include "NalUnpacker.h"

namespace lxlive
{

// H.264's RTP payload in the single NAL unit and non-interleaved modes: single units, STAP-A and FU-A.
class H264Unpacker : public NalUnpacker
{
public:
    Result Unpack(const uint8_t* p, size_t n, const Take& take) const override;
    bool IsKey(const uint8_t* header) const override;
    size_t HeaderSize() const override { return 1; }
};

} // namespace lxlive
