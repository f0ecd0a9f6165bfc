#pragma once

#include "LxMedia.h"

#include <string>
#include <vector>

// A short synthetic H.264 clip held as encoded packets, ready to be written to any number of files.
class DemoClip
{
public:
    DemoClip() = default;
    ~DemoClip();
    DemoClip(const DemoClip&) = delete;
    DemoClip& operator=(const DemoClip&) = delete;

    // Encodes frames of a moving test picture; seed varies the colours.
    int Encode(int width, int height, int fps, int frames, int seed);

    // Writes the clip: an .orv recording with the given tags when orv is set, else a container chosen by suffix.
    int Write(const std::string& path, const LxOrvInfo* orv) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Fps() const { return m_fps; }
    int FrameCount() const { return static_cast<int>(m_packets.size()); }
    int64_t DurationMs() const;
    uint32_t BitRateKbps() const;

private:
    void Clear();

    AVCodecParameters* m_par = nullptr;
    std::vector<AVPacket*> m_packets;
    int m_width = 0;
    int m_height = 0;
    int m_fps = 0;
    uint64_t m_bytes = 0;
};
