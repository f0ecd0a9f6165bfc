/*
 * Walks an aggregation packet's units, each after a big-endian 2-byte length, handing each body to
 * take and stopping unread at a bad length.
 */
#include "NalUnpacker.h"

namespace lxlive
{

NalUnpacker::Result NalUnpacker::Aggregated(const uint8_t* p, size_t n, size_t at, size_t least, size_t gap,
                                            const Take& take)
{
    while (at < n) {
        const size_t length = n - at < 2 ? 0 : size_t(p[at]) << 8 | p[at + 1];
        if (length < least || length > n - at - 2)
            return kUnread;
        NalPiece piece;
        piece.body = p + at + 2;
        piece.bodySize = length;
        take(piece);
        at += 2 + length;
        // The gap is skipped only between units, so a payload ending right after a unit reads
        // whole.
        if (at < n)
            at += gap;
    }
    return kRead;
}

} // namespace lxlive
