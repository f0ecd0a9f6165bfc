#include "H265Unpacker.h"

namespace lxlive
{

namespace
{

enum H265Nal { kFirstIrap = 16, kLastIrap = 21, kAggregation = 48, kFragmentation = 49 };

} // namespace

NalUnpacker::Result H265Unpacker::Unpack(const uint8_t* p, size_t n, const Take& take) const
{
    // Every payload begins with a unit header of two bytes; a set forbidden bit means damage.
    if (n < 3 || (p[0] & 0x80))
        return kUnread;
    const size_t donl = m_donl ? 2 : 0;
    const int type = (p[0] >> 1) & 0x3f;
    if (type < kAggregation) {
        if (n < 2 + donl + 1)
            return kUnread;
        NalPiece piece;
        piece.header[0] = p[0];
        piece.header[1] = p[1];
        piece.headerSize = 2;
        piece.body = p + 2 + donl;
        piece.bodySize = n - 2 - donl;
        take(piece);
        return kRead;
    }
    // The first unit has a DONL, each later one a DOND of one byte, when the stream carries them.
    if (type == kAggregation)
        return Aggregated(p, n, 2 + donl, 2, m_donl ? 1 : 0, take);
    if (type == kFragmentation) {
        // Only the first fragment carries the unit's DONL.
        const size_t head = 3 + ((p[2] & 0x80) ? donl : 0);
        const int unitType = p[2] & 0x3f;
        if (n <= head || unitType == kAggregation || unitType == kFragmentation)
            return kUnread;
        NalPiece piece;
        piece.fragment = true;
        piece.first = (p[2] & 0x80) != 0;
        piece.last = (p[2] & 0x40) != 0;
        piece.header[0] = uint8_t((p[0] & 0x81) | unitType << 1);
        piece.header[1] = p[1];
        piece.headerSize = 2;
        piece.body = p + head;
        piece.bodySize = n - head;
        take(piece);
        return kRead;
    }
    // PACI packets are not set up; 51 to 63 are left unused by the payload format and passed over.
    return type == 50 ? kUnread : kPassOver;
}

bool H265Unpacker::IsKey(const uint8_t* header) const
{
    const int type = (header[0] >> 1) & 0x3f;
    return type >= kFirstIrap && type <= kLastIrap;
}

} // namespace lxlive
