/*
 * Reads the AAC format parameters of an SDP fmtp line and splits an RTP payload into access units
 * using them. The payload starts with a 16-bit count of header bits, followed by one header per
 * unit (a size field, then an index or index-delta field), and then the unit bytes in the same
 * order. Only headers made of size and index fields are accepted.
 */
#include "RtpAudio.h"

#include "RtspText.h"

#include <QByteArray>

#include <cstdlib>

namespace lxlive
{

bool ParseAacFormat(const std::string& fmtp, AacFormat* out)
{
    *out = AacFormat();
    out->sizeLength = FmtpNumber(fmtp, "sizelength");
    out->indexLength = FmtpNumber(fmtp, "indexlength");
    out->indexDeltaLength = FmtpNumber(fmtp, "indexdeltalength");
    const QByteArray config = QByteArray::fromHex(QByteArray::fromStdString(FmtpParam(fmtp, "config")));
    out->config.assign(config.begin(), config.end());
    // Headers of unit size and index only: no CTS, DTS or random-access fields, which AAC streams leave out.
    return out->sizeLength > 0 && out->sizeLength <= 16 && out->indexLength >= 0 && out->indexLength <= 8 &&
           out->indexDeltaLength >= 0 && out->indexDeltaLength <= 8 && !FmtpParam(fmtp, "ctsdeltalength").size() &&
           !out->config.empty();
}

bool SplitAacUnits(const AacFormat& format, const uint8_t* payload, size_t size, std::vector<AacUnit>* out)
{
    out->clear();
    if (size < 2)
        return false;
    // The count is in bits: for example, 16 with sizelength 13 and indexlength 3 means one 2-byte
    // header, and the units start at byte 4.
    const size_t headerBits = size_t(payload[0]) << 8 | payload[1];
    const size_t headerBytes = (headerBits + 7) / 8;
    if (headerBits == 0 || 2 + headerBytes > size)
        return false;
    size_t bit = 0;
    auto read = [&](int bits) {
        uint32_t v = 0;
        for (int i = 0; i < bits; ++i, ++bit)
            v = v << 1 | ((payload[2 + bit / 8] >> (7 - bit % 8)) & 1);
        return v;
    };
    size_t at = 2 + headerBytes;
    std::vector<AacUnit> units;
    for (int n = 0; bit < headerBits; ++n) {
        const int indexBits = n == 0 ? format.indexLength : format.indexDeltaLength;
        if (headerBits - bit < size_t(format.sizeLength + indexBits))
            return false;
        const size_t unit = read(format.sizeLength);
        read(indexBits);
        // A unit larger than what is left is the first fragment of one cut over packets: left out.
        if (unit > size - at)
            return units.empty() && n == 0 && bit == headerBits;
        units.push_back({payload + at, unit});
        at += unit;
    }
    *out = std::move(units);
    return true;
}

} // namespace lxlive
