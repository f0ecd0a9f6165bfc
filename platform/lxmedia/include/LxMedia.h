#pragma once

// FFmpeg access shared by every engine: one place that opens inputs with a protocol whitelist, and the
// helpers of the native ".orv" recording format.
//
// The .orv format is Matroska (so any FFmpeg reader plays it) with these global tags:
//   "NELTA_ORV"       format version, currently "1"
//   "NELTA_START_MS"  wall-clock time of the first packet, milliseconds since 1970-01-01 UTC
//   "NELTA_CHANNEL"   channel number, counted from 0
//   "NELTA_STREAM"    stream number: 0 main, 1 sub
//   "NELTA_CUID"      the camera's CUID text
//   "NELTA_RECTYPE"   record type: 0 schedule, 1 event, 4 manual
// Packet timestamps start near 0, so wall-clock time of a packet = NELTA_START_MS + its pts in ms.
// Clusters span at most LXMEDIA_ORV_CLUSTER_MS and reach the file as they close, so a file cut short by a crash
// stays readable up to its last whole cluster.

#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

constexpr int LXMEDIA_OK = 0;
constexpr int LXMEDIA_EARG = -4;
constexpr int LXMEDIA_EOPEN = -5;
constexpr int LXMEDIA_EFORMAT = -6;
constexpr int LXMEDIA_EDENIED = -13;

constexpr const char* LXMEDIA_ORV_SUFFIX = "orv";
constexpr int LXMEDIA_ORV_CLUSTER_MS = 1000;

// Protocols allowed for local files and for stream sources; "concat", "pipe", "subfile" and "data" never are,
// nor "file" for a stream source, whose server could otherwise name this machine's files in a playlist.
constexpr const char* LXMEDIA_LOCAL_PROTOCOLS = "file";
constexpr const char* LXMEDIA_NETWORK_PROTOCOLS = "rtsp,rtp,srtp,udp,tcp,http,https,tls,httpproxy,crypto";

// Opens a local file (path or "file:" URL; only the file protocol) or, with allowNetwork, a stream URL,
// and reads the stream information. On failure *ctx stays null and a negative code is returned.
int LxMediaOpenInput(AVFormatContext** ctx, const char* pathOrUrl, bool allowNetwork);
// The same with an interrupt callback that ends blocking reads (a recorder being stopped).
int LxMediaOpenInputEx(AVFormatContext** ctx, const char* pathOrUrl, bool allowNetwork,
                       const AVIOInterruptCB* interrupt);
// Closes what LxMediaOpenInput opened and nulls the pointer.
void LxMediaCloseInput(AVFormatContext** ctx);

// True when the text names a stream URL (has a scheme other than "file").
bool LxMediaIsNetworkUrl(const char* pathOrUrl);

struct LxOrvInfo {
    int64_t startMs = 0;
    int channel = 0;
    int stream = 0;
    int recordType = 0;
    std::string cuid;
};

// Reads the .orv tags of an opened input; -6 when the input is not an .orv recording.
int LxOrvReadInfo(const AVFormatContext* ctx, LxOrvInfo* info);
// Opens the file, reads its tags and closes it again.
int LxOrvReadFileInfo(const char* path, LxOrvInfo* info);
// What a recording holds, read packet by packet up to its end or to the first damaged byte.
struct LxOrvProbe {
    LxOrvInfo info;
    int64_t startMs = 0; // wall clock of the first video frame
    int64_t endMs = 0;   // wall clock where the last video frame ends
    uint32_t frames = 0; // video frames
    uint8_t codev = 0;
    uint8_t codea = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t frameRate = 0;
};
// Probes a local .orv file; LXMEDIA_EFORMAT when it has no tags or no whole video frame.
int LxOrvProbeFile(const char* path, LxOrvProbe* probe);
// Creates an .orv output context for path with the tags of info (streams still to be added, header not written).
int LxOrvCreateOutput(AVFormatContext** ctx, const char* path, const LxOrvInfo& info);
// Writes the tags of info into an output context (before its header is written).
void LxOrvSetTags(AVFormatContext* ctx, const LxOrvInfo& info);

// The family's codec codes (1 H264, 2 H265, 4 PCMA, 5 PCMU; 0 none or unknown).
uint8_t LxMediaVideoCodecCode(AVCodecID id);
uint8_t LxMediaAudioCodecCode(AVCodecID id);

// FFmpeg's libraries are loaded by the first call into them; true once they are.
bool LxMediaLibrariesLoaded();

// Short text of an FFmpeg error code for log lines.
std::string LxMediaErrorText(int averror);
// FFmpeg's result of this thread's last failed input open (0 after a good one), for the operator's message.
int LxMediaLastOpenError();

// As LxMediaOpenInput for a local file, reading only the container's header, not the stream information (which
// decodes the first frames): for copying packets as they are, where the header's codec parameters suffice.
int LxMediaOpenInputHeader(AVFormatContext** ctx, const char* path);
