#pragma once

#include <cstdint>
#include <string>

namespace lxcore
{

// What an engine URI names for FFmpeg: a local file or a stream URL, with an optional time range.
struct EngineSource {
    std::string source;
    bool network = false;
    int64_t fromMs = 0; // wall-clock start of a download range, 0 for none
    int64_t lenMs = 0;
};

// Reads "filer://local/type=rec&format=..&filename=<path>", recorder-disk records ("lxfs://local/disk=..."),
// stream URLs (rtsp, rtsps, http, https: the protocols the media layer lets a stream use) and plain local paths.
// Returns 0, LXERR_DENIED for a scheme the engine does not open, LXERR_ARG for text it cannot read, LXERR_OPEN for a
// disk record not found.
int ResolveEngineSource(const std::string& uri, EngineSource* out);

// True for a scheme the engine opens as a live stream.
bool IsStreamScheme(const std::string& scheme);

} // namespace lxcore
