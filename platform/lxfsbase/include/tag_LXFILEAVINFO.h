#pragma once

#include "CLxTime.h"

#include <cstddef>
#include <cstdint>

constexpr size_t LX_CUID_SIZE = 64;

// A record-server file record, as the engine keeps it per recorded file. Little-endian, packed
// as laid out; the offsets are fixed.
struct tag_LXFILEAVINFO {
    uint16_t fileNo;         // 0: file number inside its block
    uint8_t stream;          // 2: stream index, 0 main, 1 sub, 2 third
    uint8_t channel;         // 3: channel, from 0
    uint16_t blockNo;        // 4: block index on the disk
    uint8_t mediaType;       // 6
    uint8_t diskNo;          // 7: disk index
    uint8_t videoCodec;      // 8
    uint8_t audioCodec;      // 9
    uint16_t width;          // 10
    uint16_t height;         // 12
    uint16_t frameRate;      // 14: frames per second, 0 when unknown
    PackedTime timeS;        // 16
    PackedTime timeE;        // 20
    uint16_t msS;            // 24: milliseconds of the start
    uint16_t msE;            // 26: milliseconds of the end
    uint32_t size;           // 28: bytes
    uint16_t recordType;     // 32: 0 schedule, 1 event, 4 manual
    uint16_t descWord;       // 34: carried unchanged to and from the engine
    uint32_t frameCount;     // 36
    uint8_t reserved[10];    // 40
    char cuid[LX_CUID_SIZE]; // 50: zero-terminated
    uint8_t pad[2];          // 114
};
typedef tag_LXFILEAVINFO LXFILEAVINFO;

static_assert(offsetof(tag_LXFILEAVINFO, stream) == 2, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, channel) == 3, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, blockNo) == 4, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, diskNo) == 7, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, videoCodec) == 8, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, audioCodec) == 9, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, width) == 10, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, height) == 12, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, timeS) == 16, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, timeE) == 20, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, msS) == 24, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, msE) == 26, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, size) == 28, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, recordType) == 32, "layout");
static_assert(offsetof(tag_LXFILEAVINFO, cuid) == 50, "layout");
static_assert(sizeof(tag_LXFILEAVINFO) == 116, "layout");
