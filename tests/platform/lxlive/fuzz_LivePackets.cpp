// Feeds what a network peer may send to the live input's readers: the input is a stream of RTP packets (each a
// 2-byte length, a byte of time gone by that also sets the caller's limit on a hole's wait, then the packet) for the
// H.264 and the H.265 assembler, and the whole of it is also
// read as an RTSP message head, a stream description and an AAC payload.

#include "RtpAssembler.h"
#include "RtpAudio.h"
#include "RtspText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lxlive::RtpAssembler h264(96);
    lxlive::RtpAssembler h265(96, lxlive::RtpAssembler::kH265, size > 0 && (data[0] & 1));
    for (lxlive::RtpAssembler* assembler : {&h264, &h265}) {
        lxlive::LivePicture picture;
        int64_t now = 0;
        size_t at = 0;
        while (size - at >= 3) {
            const size_t length = size_t(data[at]) << 8 | data[at + 1];
            now += int64_t(data[at + 2]) * 1000;
            at += 3;
            const size_t take = length < size - at ? length : size - at;
            assembler->Push(data + at, take, now);
            at += take;
            // The caller's limit on a hole's wait, before or after now as the time byte says.
            uint32_t timestamp = 0;
            if (assembler->Waiting(&timestamp))
                assembler->LimitWait(now + (int64_t(data[at - take - 1]) - 128) * 500);
            while (assembler->Take(now, &picture)) {
                // A picture handed out holds at least one start-code separated unit, nothing beyond the bound.
                if (picture.data.size() < 5 || picture.data.size() > lxlive::RtpAssembler::kMaxPictureBytes)
                    __builtin_trap();
            }
            // A deadline is never one already passed: the caller would spin on it.
            if (assembler->Deadline() >= 0 && assembler->Deadline() <= now)
                __builtin_trap();
            if (assembler->HeldBytes() > lxlive::RtpAssembler::kMaxHeldBytes)
                __builtin_trap();
        }
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    lxlive::RtspResponse message;
    if (lxlive::ParseMessageHead(text.data(), text.size(), &message) > 0)
        message.ContentLength();
    const lxlive::SdpStreams streams = lxlive::ParseSdp(text);
    lxlive::H264ParameterSets(streams.video.fmtp);
    lxlive::H265ParameterSets(streams.video.fmtp);
    lxlive::AacFormat aac;
    if (lxlive::ParseAacFormat(streams.audio.fmtp, &aac)) {
        std::vector<lxlive::AacUnit> units;
        lxlive::SplitAacUnits(aac, data, size, &units);
    }
    lxlive::RtspUrl url;
    url.Parse(text);
    int count = 0;
    lxlive::AnswerChallenge({text}, "DESCRIBE", "rtsp://h/s", "user", "password", &count);
    return 0;
}
