/*
 * Draws the frames of a test clip: each frame carries its own index as a strip of dark or bright
 * cells across the top eighth of the picture, over a moving textured scene with optional noise, or
 * a flat colour when flatY is set. Write copies the clip into a TestClip, installs Fill as its
 * draw callback with a seeded xorshift generator, and copies keyKb and otherKb back from it.
 * ReadNumber reverses the strip from a decoded RGB picture, so a test can tell which frame is on
 * screen after scaling.
 */
#include "CameraClip.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace
{

// 16 and 235 are the ends of limited-range luma, so the cells stay legal video levels and decode
// to near black and near white.
constexpr uint8_t kCellOff = 16;
constexpr uint8_t kCellOn = 235;

struct Cells {
    int width;
    int height;
};

Cells CellSize(int pictureWidth, int pictureHeight)
{
    // Cells are pictureWidth / kNumberBits wide and an eighth of the height tall, so a 480-high
    // picture gives 60-row cells.
    return {pictureWidth / CameraClip::kNumberBits, pictureHeight / 8};
}

void Fill(AVFrame* frame, const CameraClip& c, int index, uint32_t* seed)
{
    // Each Write starts this xorshift32 step from the same seed, so the noise is the same on every
    // run.
    auto next = [seed] {
        *seed ^= *seed << 13;
        *seed ^= *seed >> 17;
        *seed ^= *seed << 5;
        return *seed;
    };
    const Cells cells = CellSize(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < c.width; ++x) {
            int v;
            if (c.flatY >= 0) {
                v = c.flatY;
            } else if (y < cells.height && x < cells.width * CameraClip::kNumberBits) {
                // Cell x / cells.width holds bit kNumberBits-1 minus that cell number, most
                // significant bit on the left; columns past the last whole cell show the scene
                // instead.
                v = (index >> (CameraClip::kNumberBits - 1 - x / cells.width)) & 1 ? kCellOn : kCellOff;
            } else {
                // A slowly panning scene of soft bands and a moving bright square, under noise.
                const int sx = x + index * 2, sy = y + index;
                // Bands shift 2 px right and 1 px down per frame, which gives the encoder real
                // motion to code.
                v = 60 + ((sx / 7 + sy / 11) & 63) + ((sx * sy >> 9) & 31);
                // The square moves 3 px per frame and wraps at the picture width.
                const int qx = (index * 3) % c.width, qy = c.height / 2;
                if (x >= qx && x < qx + c.width / 8 && y >= qy && y < qy + c.height / 6)
                    v = 200;
                if (c.noise > 0)
                    v += static_cast<int>(next() % (2 * c.noise + 1)) - c.noise;
            }
            // Clamped because noise can push v outside 0 to 255.
            row[x] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    // Both chroma planes are half size in each direction, rounded up, which matches a 4:2:0 frame.
    for (int p = 1; p <= 2; ++p)
        for (int y = 0; y < (c.height + 1) / 2; ++y) {
            uint8_t* row = frame->data[p] + y * frame->linesize[p];
            for (int x = 0; x < (c.width + 1) / 2; ++x) {
                int v = c.flatY >= 0 ? (p == 1 ? c.flatU : c.flatV) : 128 + (p == 1 ? (x / 16) & 15 : (y / 16) & 15);
                // Chroma row cells.height / 2 sits at luma row cells.height, so chroma noise never
                // touches the number strip.
                if (c.flatY < 0 && c.noise > 0 && y >= cells.height / 2)
                    v += static_cast<int>(next() % 5) - 2;
                row[x] = static_cast<uint8_t>(v);
            }
        }
}

} // namespace

// Stride is in pixels; left and top place the picture inside the buffer, and bits 8 to 15 of each
// pixel are the green byte. Every cell has to be wholly bright or wholly dark, so a grey pixel or
// a mixed cell gives -1 rather than a wrong number.
int CameraClip::ReadNumber(const uint32_t* rgb, int stride, int left, int top, int pictureWidth, int pictureHeight)
{
    const Cells cells = CellSize(pictureWidth, pictureHeight);
    // Without this, a cell narrower than 4 px leaves almost nothing to sample, and a zero-width
    // cell samples nothing and would read as bit 0.
    if (cells.width < 4 || cells.height < 4)
        return -1;
    int number = 0;
    for (int bit = 0; bit < kNumberBits; ++bit) {
        // The middle half of the cell, away from edges that scaling blurs.
        int on = 0, off = 0;
        for (int y = cells.height / 4; y < cells.height * 3 / 4; ++y)
            for (int x = cells.width / 4; x < cells.width * 3 / 4; ++x) {
                const uint32_t px = rgb[(top + y) * stride + left + bit * cells.width + x];
                const int g = (px >> 8) & 0xff;
                if (g > 192)
                    ++on;
                else if (g < 64)
                    ++off;
                else
                    return -1;
            }
        if (on && off)
            return -1;
        // Bits are read left to right, most significant first, matching Fill.
        number = number * 2 + (on ? 1 : 0);
    }
    return number;
}

int CameraClip::Write(const std::string& path) const
{
    // Works on a copy so that installing draw leaves this const clip untouched; only keyKb and
    // otherKb are written back.
    TestClip clip = *this;
    uint32_t seed = 0x2545f491u;
    clip.draw = [this, &seed](AVFrame* frame, int index) { Fill(frame, *this, index, &seed); };
    const int r = clip.Write(path);
    keyKb = clip.keyKb;
    otherKb = clip.otherKb;
    return r;
}
