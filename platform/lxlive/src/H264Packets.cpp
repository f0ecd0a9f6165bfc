#include "H264Packets.h"

#include <cstddef>
#include <cstdint>

namespace lxlive
{

namespace
{

enum NalType { kNonIdrSlice = 1, kDelimiter = 9, kFiller = 12 };

// One NAL unit's verdict: -1 rules the packet out, 0 is neutral, 1 is a picture nothing refers to.
int Verdict(uint8_t header)
{
    // The forbidden bit set means damage.
    if (header & 0x80)
        return -1;
    const int type = header & 0x1f;
    const bool referenced = (header & 0x60) != 0;
    if (type == kNonIdrSlice)
        return referenced ? -1 : 1;
    return type == kDelimiter || type == kFiller ? 0 : -1;
}

// The length field's size of an MP4 (avcC) stream, 0 for start codes.
int LengthSize(const AVCodecParameters* par)
{
    if (par->extradata_size >= 7 && par->extradata[0] == 1)
        return (par->extradata[4] & 3) + 1;
    return 0;
}

bool LengthPrefixed(const uint8_t* p, size_t size, int lengthSize)
{
    bool slice = false;
    size_t at = 0;
    while (at < size) {
        if (size - at < size_t(lengthSize))
            return false;
        size_t length = 0;
        for (int i = 0; i < lengthSize; ++i)
            length = length << 8 | p[at + i];
        at += size_t(lengthSize);
        if (length == 0 || length > size - at)
            return false;
        const int v = Verdict(p[at]);
        if (v < 0)
            return false;
        slice = slice || v > 0;
        at += length;
    }
    return slice;
}

bool StartCodes(const uint8_t* p, size_t size)
{
    // Anything before the first start code is not a NAL unit we know.
    const size_t lead = size >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 1 ? 1 : 0;
    if (size < lead + 4 || p[lead] != 0 || p[lead + 1] != 0 || p[lead + 2] != 1)
        return false;
    bool slice = false;
    for (size_t i = lead; i + 3 < size; ++i) {
        if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1)
            continue;
        const int v = Verdict(p[i + 3]);
        if (v < 0)
            return false;
        slice = slice || v > 0;
        i += 2;
    }
    return slice;
}

} // namespace

bool NothingRefersTo(const AVCodecParameters* par, const AVPacket* packet)
{
    if (!par || !packet || par->codec_id != AV_CODEC_ID_H264 || !packet->data || packet->size <= 0)
        return false;
    const auto* p = packet->data;
    const auto size = static_cast<size_t>(packet->size);
    const int lengthSize = LengthSize(par);
    return lengthSize > 0 ? LengthPrefixed(p, size, lengthSize) : StartCodes(p, size);
}

} // namespace lxlive
