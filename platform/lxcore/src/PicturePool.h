#pragma once

#include <cstddef>

struct AVCodecContext;
struct AVFrame;

namespace lxcore
{

// The picture buffers of every decoder in the process. A buffer a decoder lets go waits a few seconds for the next
// decoder asking for one of its size before it goes back to the system: a seek's catch-up takes the pictures the
// view's own decoder just released, and the view's decoder takes the catch-up's back when it ends. Memory the
// system hands out anew is faulted in page by page on first touch, which on a virtual machine can cost more than
// decoding the picture into it.
class PicturePool
{
public:
    // A decoder's get_buffer2: one block for all the planes of a software picture; anything else (hardware
    // surfaces, palettes, decoders that cannot take outside buffers) is left to FFmpeg's own.
    static int GetBuffer(AVCodecContext* c, AVFrame* frame, int flags);

    // Keeps that many released pictures of that decoder's size however long they wait, in place of any kept
    // before; none with a null decoder. For a decoder made ready for a seek: the pictures it will need beyond
    // those the view's decoder gives back.
    static void Reserve(AVCodecContext* c, int pictures);

    // Bytes of the pictures in use, and of those waiting for a taker.
    static size_t BusyBytes();
    static size_t IdleBytes();
    // How long a released buffer waits before it goes back to the system.
    static int KeepMs();
};

} // namespace lxcore
