#include "LxSProtocol.h"

#include <cstddef>
#include <cstdint>

// Client lines come straight from the network: the request parser alone, at full speed. The same lines
// through a running server are fuzzed by fuzz_lxsrequest_server.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kLxSMaxLine) + 1)
        return 0;
    const QByteArray line = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    LxSRequest request;
    if (LxSParseRequest(line, &request) && request.op.isEmpty())
        __builtin_trap();
    return 0;
}
