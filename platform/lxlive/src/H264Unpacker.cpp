#include "H264Unpacker.h"

namespace lxlive
{

namespace
{

enum H264Nal { kIdr = 5, kStapA = 24, kFuA = 28 };

} // namespace

NalUnpacker::Result H264Unpacker::Unpack(const uint8_t* p, size_t n, const Take& take) const
{
    const int type = p[0] & 0x1f;
    if (type >= 1 && type <= 23) {
        NalPiece piece;
        piece.body = p;
        piece.bodySize = n;
        take(piece);
        return kRead;
    }
    if (type == kStapA)
        return Aggregated(p, n, 1, 1, 0, take);
    if (type == kFuA) {
        if (n < 3 || (p[0] & 0x80))
            return kUnread;
        NalPiece piece;
        piece.fragment = true;
        piece.first = (p[1] & 0x80) != 0;
        piece.last = (p[1] & 0x40) != 0;
        piece.header[0] = uint8_t((p[0] & 0xe0) | (p[1] & 0x1f));
        piece.headerSize = 1;
        piece.body = p + 2;
        piece.bodySize = n - 2;
        take(piece);
        return kRead;
    }
    // 0, 30 and 31 are undefined and are passed over, as the payload format says; STAP-B, MTAP and FU-B belong to
    // the interleaved mode, which is never set up.
    return type == 0 || type >= 30 ? kPassOver : kUnread;
}

bool H264Unpacker::IsKey(const uint8_t* header) const
{
    return (header[0] & 0x1f) == kIdr;
}

} // namespace lxlive
