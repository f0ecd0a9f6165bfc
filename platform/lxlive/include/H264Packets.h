#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lxlive
{

// Whether an H.264 packet holds only pictures no other picture refers to (slices with nal_ref_idc 0, besides
// access unit delimiters and filler), so that leaving it out changes no other picture. False for anything else:
// another codec, parameter sets, SEI, a damaged or cut packet. Reads length-prefixed (MP4) and start-code
// (Annex B) packets; the stream's extradata says which.
bool NothingRefersTo(const AVCodecParameters* par, const AVPacket* packet);

} // namespace lxlive
