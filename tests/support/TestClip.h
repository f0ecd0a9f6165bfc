#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct AVFrame;

// Writes a synthetic H.264 or H.265 clip (MPEG-4 part 2 where libx264 is missing) for the player tests: one key
// frame per second, and a grey block whose level tells the second the picture belongs to (GreyOfSecond).
struct TestClip {
    int width = 320;
    int height = 240;
    int fps = 25;
    int seconds = 3;
    // Container: "mp4", "avi" or "orv" (then tagged with startMs).
    std::string container = "mp4";
    int64_t startMs = 0;
    // Camera-like detail (moving texture) and bit rate, for measurements.
    bool detail = false;
    int bitRate = 400000;
    // "libx264", or "libx265" for H.265; a missing libx264 falls back to MPEG-4 part 2.
    std::string encoder = "libx264";
    // Preset: "ultrafast" is quick to write; slower ones use CABAC and deblocking like cameras do.
    std::string preset = "ultrafast";
    // More of the encoder's own options, "key=value:key=value".
    std::string encoderOptions;
    int gopSeconds = 1;
    int bFrames = 0;
    // Pictures a picture may refer to; 0 leaves it to the preset.
    int references = 0;
    // When set, draws picture `index` into the YUV 4:2:0 frame instead of the grey block and texture.
    std::function<void(AVFrame* frame, int index)> draw;
    // Filled by Write: the mean sizes of key and other pictures.
    mutable double keyKb = 0;
    mutable double otherKb = 0;

    // 0 or a negative code.
    int Write(const std::string& path) const;

    // A file that cannot play, next to nothing else: "empty" (0 bytes), "cut" (the first 60 % of an MP4 whose
    // index is at its end), "audio" (AAC sound only, container by suffix), "noise" (random bytes).
    static int WriteUnplayable(const std::string& kind, const std::string& path);

    static int GreyOfSecond(int second) { return 40 + (second * 17) % 180; }
    // A checksum of a decoded 4:2:0 picture's visible pixels, whatever its line padding.
    static uint32_t Checksum(const AVFrame* frame);
    // The second an RGB grey level (as decoded into a picture) stands for, -1 when none is near.
    static int SecondOfGrey(int grey, int seconds);
};
