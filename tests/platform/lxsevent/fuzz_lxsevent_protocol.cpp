#include "LxSEProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LxSE::FrameReader reader;
    // Odd lengths read as a connection that has not registered yet: only short frames pass.
    if (size % 2)
        reader.SetMaxLength(LxSE::MaxRegisterFrameLength);
    reader.Append(reinterpret_cast<const char*>(data), int(size));
    uint8_t command = 0;
    QByteArray body;
    while (reader.Next(&command, &body) == LxSE::FrameReader::Frame) {
        LxSE::RegisterMsg reg;
        LxSE::EventMsg event;
        uint32_t u = 0;
        int32_t r = 0;
        LxSE::DecodeRegister(body, &reg);
        LxSE::DecodeEvent(body, &event);
        LxSE::DecodeU32(body, &u);
        LxSE::DecodeEventAck(body, &u, &r);
    }
    reader.Release();
    return 0;
}
