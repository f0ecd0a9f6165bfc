#pragma once

#include "TestClip.h"

#include <cstdint>
#include <string>

// A TestClip that looks like a camera's to a decoder: a moving scene under sensor noise that
// changes every block of every picture, and along the top a row of black and white cells that spell the
// picture's number, so that a test can tell from a grabbed view which picture it shows.
struct CameraClip : TestClip {
    CameraClip()
    {
        seconds = 4;
        gopSeconds = 2;
        bitRate = 600000;
    }

    // Noise amplitude in luma levels; 0 gives flat areas the encoder skips.
    int noise = 10;
    // A flat picture of this luma and chroma (no scene, no noise, no number cells) when flatY >= 0.
    int flatY = -1;
    int flatU = 128;
    int flatV = 128;

    // 0 or a negative code. Hides TestClip::Write, which would draw its own pictures.
    int Write(const std::string& path) const;

    static constexpr int kNumberBits = 10;
    // The picture number the cells of an RGB image read, -1 when the cells are not clean black and white.
    // Left/top/width/height: where the picture lies in the image.
    static int ReadNumber(const uint32_t* rgb, int stride, int left, int top, int pictureWidth, int pictureHeight);
};
