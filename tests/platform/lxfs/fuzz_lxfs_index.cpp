#include "LxFSIndex.h"

#include <cstdlib>
#include <vector>

// Half the inputs get a valid checksum, so that the fuzzer reaches the parser behind it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (size > 8 && (data[size - 1] & 1)) {
        const uint32_t crc = LxFSIndexCrc(bytes.data(), size - 4);
        for (int i = 0; i < 4; ++i)
            bytes[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    LxFSIndex idx;
    if (LxFSIndexParse(bytes.data(), bytes.size(), &idx) == LXFS_OK) {
        std::vector<uint8_t> again;
        if (LxFSIndexSerialize(idx, &again) != LXFS_OK)
            abort();
    }
    return 0;
}
