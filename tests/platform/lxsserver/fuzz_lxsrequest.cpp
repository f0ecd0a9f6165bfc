#include "LxSProtocol.h"

#include <cstddef>
#include <cstdint>

// Client lines come straight from the network.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kLxSMaxLine) + 1)
        return 0;
    LxSRequest request;
    if (LxSParseRequest(QByteArray(reinterpret_cast<const char*>(data), int(size)), &request) && request.op.isEmpty())
        __builtin_trap();
    return 0;
}
