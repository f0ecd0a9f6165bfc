// Feeds what an RTSP server may send to the live input's own client, through its readers: the bytes as one RTCP
// datagram, then as what the connection brings (answers with their heads and bodies, a description among them, and
// interleaved RTP and RTCP frames). The video packets it hands on go to the H.264 and H.265 assemblers.

#include "RtpAssembler.h"
#include "RtspClient.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lxlive::RtspClient client;
    lxlive::RtpAssembler h264(96);
    lxlive::RtpAssembler h265(96, lxlive::RtpAssembler::kH265, size > 0 && (data[0] & 1));
    int64_t now = 0;
    client.ReadForTest(data, size, [&](int stream, const uint8_t* p, size_t n, int64_t) {
        if (stream != lxlive::RtspClient::kVideo)
            return;
        now += 1000;
        h264.Push(p, n, now);
        h265.Push(p, n, now);
    });
    lxlive::LivePicture picture;
    for (lxlive::RtpAssembler* a : {&h264, &h265}) {
        while (a->Take(now + 1000000, &picture)) {
            if (picture.data.size() < 5 || picture.data.size() > lxlive::RtpAssembler::kMaxPictureBytes)
                __builtin_trap();
        }
        if (a->HeldBytes() > lxlive::RtpAssembler::kMaxHeldBytes)
            __builtin_trap();
    }
    return 0;
}
