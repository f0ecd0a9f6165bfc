#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lxlive
{

// How an AAC stream packs its access units (the "mpeg4-generic" payload's fmtp attributes).
struct AacFormat {
    int sizeLength = 0;
    int indexLength = 0;
    int indexDeltaLength = 0;
    // The AudioSpecificConfig, for the decoder.
    std::vector<uint8_t> config;
};

// False for a format this reader does not take (no unit sizes, headers it does not know, no config).
bool ParseAacFormat(const std::string& fmtp, AacFormat* out);

// One access unit inside a payload.
struct AacUnit {
    const uint8_t* data;
    size_t size;
};

// Splits a payload into its whole access units; false (and none) when the headers do not fit the payload. A unit
// cut over several packets is left out.
bool SplitAacUnits(const AacFormat& format, const uint8_t* payload, size_t size, std::vector<AacUnit>* out);

} // namespace lxlive
