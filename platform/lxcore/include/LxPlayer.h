#pragma once

#include "CLxObject.h"
#include "ILxCallback.h"
#include "LxCoreDefs.h"

#include <cstdint>

class CLxFileDescList;
class CLxString;
class CLxTime;

// File player of the media engine. Every call accepts a null, closed or deleted handle and returns
// LXERR_ARG then. Players draw into the widget whose native window id they are given (pass
// (void*)widget->winId()); create, refresh and delete them on the GUI thread. Stream receivers are
// called on the player's thread (a file LxPlayerOpenFile skips: on its caller's); after LxPlayerClose returns
// none is called any more.

// A task groups players that share one speed. mode is kept.
int LxPlayerTaskCreate(LXHANDLE* task, int mode);
// Deletes the task and every player still made with it.
int LxPlayerTaskDelete(LXHANDLE task);
// The task's speed code: 1 normal, 2/4/8/16 faster, -2/-4/-8/-16 slower; 0 for a null task.
int LxPlayerTaskGetSpeed(LXHANDLE task);
int LxPlayerTaskGetSpeed(LXHANDLE task, int* speed);
// LXERR_ARG for a code off the ladder; 0 sets normal speed.
int LxPlayerTaskSetSpeed(LXHANDLE task, int speed);

// window may be null: the player then decodes without drawing.
int LxPlayerCreate(LXHANDLE* player, LXHANDLE window, LXHANDLE task);
int LxPlayerDelete(LXHANDLE player);

int LxPlayerAttachStream(LXHANDLE player, CLxObject* receiver, LxSignalProc member);
int LxPlayerDetachStream(LXHANDLE player, CLxObject* receiver, LxSignalProc member);
template <class T>
int LxPlayerAttachStream(LXHANDLE player, T* receiver, int (T::*member)(void*, unsigned, void*, void*))
{
    return LxPlayerAttachStream(player, static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
}
template <class T>
int LxPlayerDetachStream(LXHANDLE player, T* receiver, int (T::*member)(void*, unsigned, void*, void*))
{
    return LxPlayerDetachStream(player, static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
}

// Draw receivers hear LXEVENT_FRAME_DRAWN on the GUI thread after each painted picture.
int LxPlayerAttachDraw(LXHANDLE player, void* context, LxCallbackFn fn);
int LxPlayerDetachDraw(LXHANDLE player, void* context, LxCallbackFn fn);
int LxPlayerAttachDraw(LXHANDLE player, CLxObject* receiver, LxSignalProc member);
int LxPlayerDetachDraw(LXHANDLE player, CLxObject* receiver, LxSignalProc member);
template <class T> int LxPlayerAttachDraw(LXHANDLE player, T* receiver, int (T::*member)(void*, unsigned, void*, void*))
{
    return LxPlayerAttachDraw(player, static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
}
template <class T> int LxPlayerDetachDraw(LXHANDLE player, T* receiver, int (T::*member)(void*, unsigned, void*, void*))
{
    return LxPlayerDetachDraw(player, static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
}

// Takes copies of the descriptors (engine URIs: local recordings, recorder-disk records, stream URLs) and
// starts the list at its first entry that opens: each one before it is told to the stream receivers at once
// (LXEVENT_FILE_FAILED, with FFmpeg's reason) and left out; the code of the first failure when none opens.
// Later entries that cannot be opened are told the same way while playing, and skipped. The list plays in
// order (LXPLAYMODE_LIST).
int LxPlayerOpenFile(LXHANDLE player, CLxFileDescList* files);
// A stream opened with LxPlayerOpenUrl that does not open, or that drops after playing, is opened again by itself,
// 0.5 s after and then after waits doubled up to 2 s (each up to a fifth longer, at random, so that many views do not
// knock at once), however long it stays away. Each wait is told as LXEVENT_STREAM_LOST with why the stream is away,
// its return as LXEVENT_LOGIN_RESULT with a retry number; its state reads LXSTATE_OPEN | LXSTATE_RETRY meanwhile. A
// refused user name or password is not tried again: it is told as LXEVENT_LOGIN_RESULT with its code and reason, and
// play ends. Start, Stop, Close, a new open and Delete end the retries.
int LxPlayerStart(LXHANDLE player);
// Sound on (1) or off (0).
int LxPlayerListen(LXHANDLE player, int on);
int LxPlayerPause(LXHANDLE player);
int LxPlayerResume(LXHANDLE player);
// Seeks to a wall-clock time of the recording; the picture at that time is shown, also while paused.
int LxPlayerSeekTime(LXHANDLE player, const CLxTime& time);
int LxPlayerSeekTime(LXHANDLE player, const CLxTime* time);
// Wall-clock time of the picture shown last.
int LxPlayerGetPlaybackTime(LXHANDLE player, CLxTime& time);
int LxPlayerGetPlaybackTime(LXHANDLE player, CLxTime* time);
int LxPlayerGetState(LXHANDLE player, int* state);
int LxPlayerGetState(LXHANDLE player, unsigned* state);
// Repaints; a different window moves the drawing there.
int LxPlayerRefresh(LXHANDLE player, LXHANDLE window, int flags);
// Writes the picture shown last to the target of a "filew://local/type=pic&format=jpg|bmp&pathname=..."
// URL (a folder gets a new file name, a file path gets the format's suffix when it has none) and gives
// back the path written. format is LXPICTURE_JPG or LXPICTURE_BMP when the URL names none.
int LxPlayerSnapshot(LXHANDLE player, int index, const char* url, CLxString* written, int format);
int LxPlayerSnapshot(LXHANDLE player, int index, const char* url, CLxString& written, int format);
// Display scale: LXSCALE_FILL, LXSCALE_RATIO with ratio (width / height), LXSCALE_ORIGINAL.
int LxPlayerSetDisplayScale(LXHANDLE player, int mode, float ratio);
// The display scale last set (LXSCALE_FILL and ratio 0 until one is).
int LxPlayerGetDisplayScale(LXHANDLE player, int* mode, float* ratio);
// Stops playing; the source stays open and LxPlayerStart plays it again from its start.
int LxPlayerStop(LXHANDLE player);
// Stops and closes the source; nothing is called back until the player is opened and started again.
// Receivers stay attached and the handle stays valid for a new open.
int LxPlayerClose(LXHANDLE player);
