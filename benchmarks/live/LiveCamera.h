#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// The benchmark's camera: a panning scene under sensor noise, with two rows of black and white cells at the top
// that spell the picture's number and the wall-clock time it was taken (in 0.1 ms), encoded by x264 or x265 as a
// camera encodes for live view (no B-pictures, no look-ahead).
class LiveCamera
{
public:
    LiveCamera() = default;
    ~LiveCamera();
    LiveCamera(const LiveCamera&) = delete;
    LiveCamera& operator=(const LiveCamera&) = delete;

    // 0 or a negative code.
    // 0 or a negative code; encoder "libx264" or "libx265".
    int Open(int width, int height, int fps, int keyInterval, int bitRate, const char* encoder = "libx264");
    // Takes picture `number` now and encodes it; *accessUnit is its H.264 or H.265 (Annex B), empty when none came
    // out.
    int Take(uint32_t number, std::string* accessUnit);

    // The wall clock in 0.1 ms, as the cells spell it (its low 32 bits).
    static uint64_t WallTicks();
    // Reads the cells of a picture shown at `picture` in an RGB32 image; false when they are not clean.
    static bool Read(const QImage& image, QRect picture, uint32_t* number, uint32_t* ticks);
    // The same from a decoded picture's luma.
    static bool Read(const AVFrame* frame, uint32_t* number, uint32_t* ticks);

    static constexpr int kCellsPerRow = 24;

private:
    void Draw(uint32_t number, uint32_t ticks);
    static bool ReadCells(const std::function<int(int x, int y)>& level, QRect picture, uint32_t* number,
                          uint32_t* ticks);

    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    uint32_t m_seed = 0x2545f491u;
};
