#pragma once

#include "LxResult.h"
#include "LxSysWriteFailure.h"

#include <cerrno>
#include <cstdint>

// Opaque engine handles (player task, player, download, panel) and native window ids travel as void*.
typedef void* LXHANDLE;

// Event codes the engine sends to attached stream receivers: OnSignal(sender, code, param1, param2).
// The sender is always the player handle (for a panel view, the view's player).
constexpr unsigned LXEVENT_FILE_CHANGED = 2116; // param1: CLxPlayFileEvent* of the file now playing
constexpr unsigned LXEVENT_PLAY_END = 2118;     // play has reached its end
constexpr unsigned LXEVENT_FRAME_DRAWN = 2119;  // draw receivers, on the GUI thread, after each painted picture
constexpr unsigned LXEVENT_FILE_FAILED = 2120;  // param1: CLxPlayFileEvent* of a file that cannot play (skipped)
constexpr unsigned LXEVENT_LOGIN_RESULT = 4101; // param1: CLxStreamLogin* of a stream source
constexpr unsigned LXEVENT_STREAM_LOST = 4102;  // param1: CLxStreamLogin* of a stream that dropped, and its next retry

// State word of a player or a panel view.
constexpr uint32_t LXSTATE_IDLE = 0x01;   // nothing is being played (not started, or stopped)
constexpr uint32_t LXSTATE_OPEN = 0x10;   // a source is open
constexpr uint32_t LXSTATE_END = 0x20;    // its end is reached
constexpr uint32_t LXSTATE_PAUSED = 0x40; // paused
constexpr uint32_t LXSTATE_ERROR = 0x80;  // the source failed (unreadable, deleted, refused)
constexpr uint32_t LXSTATE_RETRY = 0x100; // a stream that dropped waits to be opened again

// Why a file cannot play (CLxPlayFileEvent::cause), read from the file and from what FFmpeg answered.
constexpr int LXFAIL_OTHER = 0;    // FFmpeg's reason is all there is
constexpr int LXFAIL_GONE = 1;     // no such file
constexpr int LXFAIL_DENIED = 2;   // the file cannot be read (permission)
constexpr int LXFAIL_EMPTY = 3;    // 0 bytes
constexpr int LXFAIL_CUT = 4;      // cut short or damaged: no index the demuxer can read
constexpr int LXFAIL_NO_VIDEO = 5; // no video stream (sound only)
constexpr int LXFAIL_FORMAT = 6;   // not a recording format the player reads

// Download progress state bits.
constexpr uint32_t LXDOWNLOAD_RUNNING = 0x01;
constexpr uint32_t LXDOWNLOAD_FINISHED = 0x20;

// File play modes of a list.
constexpr int LXPLAYMODE_SINGLE = 0;
constexpr int LXPLAYMODE_SINGLE_LOOP = 1;
constexpr int LXPLAYMODE_LIST = 2;
constexpr int LXPLAYMODE_LIST_LOOP = 3;

// Picture format numbers of a snapshot.
constexpr int LXPICTURE_JPG = 3;
constexpr int LXPICTURE_BMP = 35;

// Display scale modes: fill the window, keep the given ratio, keep the picture's own ratio.
constexpr int LXSCALE_FILL = 0;
constexpr int LXSCALE_RATIO = 1;
constexpr int LXSCALE_ORIGINAL = 2;

// A write that failed for a reason the operator can act on (read-only, no permission, name too long): this, less
// the errno. LxCoreWriteErrno gives the errno back, for LxSys::WithWriteFailure.
constexpr int LXERR_WRITE = -1000;

// The engine's result for a write that failed with error: LXERR_DISKFULL when the disk is full, LXERR_WRITE less
// error for another reason the operator can act on, else fallback.
inline int LxCoreWriteError(int error, int fallback = LXERR_FAIL)
{
    if (!LxSys::WriteFailureKey(error))
        return fallback;
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? LXERR_DISKFULL : LXERR_WRITE - error;
}
// The errno a result carries (ENOSPC for LXERR_DISKFULL); 0 for none.
inline int LxCoreWriteErrno(int result)
{
    return result == LXERR_DISKFULL ? ENOSPC : result < LXERR_WRITE ? LXERR_WRITE - result : 0;
}

// The engine takes paths in buffers of this many bytes of the local 8-bit code page, terminator included.
constexpr int LXCORE_PATH_BYTES = 256;
