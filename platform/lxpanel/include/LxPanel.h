// Who uses it: NeltaPlayer's main window (its 16 views); DalixServer's record player draws on INFRA::VideoDisplayPanel.
#pragma once

#include "CLxObject.h"
#include "ILxCallback.h"
#include "LxCore.h"

#include <cstdint>

class CLxFileDesc;
class CLxFileDescList;
class CLxString;
class CLxTime;

// The multi-view video panel: up to 16 views drawn inside the widget whose native window id it is given
// (pass (void*)widget->winId()). Each view has its own player (LxPanelViewGetPlayer); its stream events
// (LXEVENT_FILE_CHANGED, LXEVENT_FILE_FAILED, LXEVENT_LOGIN_RESULT, LXEVENT_STREAM_LOST, LXEVENT_PLAY_END) come
// with that player as sender, on the player's thread (a file skipped while a list is opened: on the caller's).
// A stream view that drops, or does not open, shows the video-lost picture and is opened again by itself
// (LXSTATE_RETRY) until it is stopped or closed; the events tell why it is away (CLxStreamLogin::reason). A left click
// on a view raises the top-level window's signal onViewSel(int) and a right click onRightViewSel(int, QPoint) with the
// screen position. Call everything on the GUI thread. Every call accepts a null or deleted panel and an out-of-range
// view and returns LXERR_ARG then.

// views: how many views exist (at most 16); cellLimit and flags are kept.
int LxPanelCreate(LXHANDLE* panel, LXHANDLE window, int views, int cellLimit, int flags);
int LxPanelDelete(LXHANDLE panel);
// A panel-wide receiver of every view's stream events (fn null: none).
int LxPanelCallback(LXHANDLE panel, LxCallbackFn fn, void* context);

// Opens a stream URL in a view (started by LxPanelViewStart).
int LxPanelViewOpen(LXHANDLE panel, int view, const char* url);
// Gives a view a list of recordings; it walks them in the view's file play mode.
int LxPanelViewOpenFile(LXHANDLE panel, int view, CLxFileDescList* files);
int LxPanelViewStart(LXHANDLE panel, int view);
int LxPanelViewStop(LXHANDLE panel, int view);
int LxPanelViewClose(LXHANDLE panel, int view);
int LxPanelViewGetPlayer(LXHANDLE panel, int view, LXHANDLE* player);
// A line the view shows across the foot of its picture (why its stream is away), UTF-8; null or "" takes it off.
int LxPanelViewSetNote(LXHANDLE panel, int view, const char* text);
// Shows 1, 4, 9 or 16 views (other counts: the next square up). When the selected view is no longer shown, the
// first view becomes the selected one and the window hears onViewSel(0), as after a click on it.
int LxPanelViewNum(LXHANDLE panel, int count);

int LxPanelAttachStream(LXHANDLE panel, int view, CLxObject* receiver, LxSignalProc member);
int LxPanelDetachStream(LXHANDLE panel, int view, CLxObject* receiver, LxSignalProc member);
template <class T>
int LxPanelAttachStream(LXHANDLE panel, int view, T* receiver, int (T::*member)(void*, unsigned, void*, void*))
{
    return LxPanelAttachStream(panel, view, static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
}
template <class T>
int LxPanelDetachStream(LXHANDLE panel, int view, T* receiver, int (T::*member)(void*, unsigned, void*, void*))
{
    return LxPanelDetachStream(panel, view, static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
}

// LXPLAYMODE_SINGLE, _SINGLE_LOOP, _LIST or _LIST_LOOP.
int LxPanelSetFilePlayMode(LXHANDLE panel, int view, int mode);
int LxPanelAddFile(LXHANDLE panel, int view, CLxFileDescList* files);
int LxPanelDeleteFile(LXHANDLE panel, int view, CLxFileDescList* files);
int LxPanelSeekFile(LXHANDLE panel, int view, const CLxFileDesc* file);
// Wall-clock seek and position of a view; kind (the entry's kind) is kept.
int LxPanelSeekTime(LXHANDLE panel, int view, const CLxTime& time, int kind);
int LxPanelGetPlaybackTime(LXHANDLE panel, int view, CLxTime& time, int kind);
int LxPanelGetPlaybackTime(LXHANDLE panel, int view, CLxTime* time, int kind);
// LXSTATE_OPEN, LXSTATE_END, LXSTATE_PAUSED (and LXSTATE_ERROR); 0 for a closed view.
int LxPanelGetState(LXHANDLE panel, int view, unsigned* state);
int LxPanelGetState(LXHANDLE panel, int view, int* state);
int LxPanelGetState(LXHANDLE panel, int view, uint16_t* state);
int LxPanelPause(LXHANDLE panel, int view);
int LxPanelResume(LXHANDLE panel, int view);
int LxPanelStep(LXHANDLE panel, int view);
// Speed code as LxPlayerTaskSetSpeed; 0 is normal speed.
int LxPanelSetSpeed(LXHANDLE panel, int view, int speed);
int LxPanelSnapshot(LXHANDLE panel, int view, int index, const char* url, CLxString* written, int format);
int LxPanelSnapshot(LXHANDLE panel, int view, int index, const char* url, CLxString& written, int format);
int LxPanelListen(LXHANDLE panel, int view, int on);
int LxPanelSetVolume(LXHANDLE panel, int view, int volume);

// The selected view, LXERR_ARG for a null panel.
int LxPanelGetSelectView(LXHANDLE panel);
// view -1: every view.
int LxPanelEnableRightClickSelectView(LXHANDLE panel, int view, int on);
// Colours as 0xRRGGBB: background, view border, border of the selected view.
int LxPanelSetColor(LXHANDLE panel, unsigned back, unsigned border, unsigned selection);
// The picture an empty view shows (null or "": none); mode is kept.
int LxPanelSetVideolostLogo(LXHANDLE panel, int mode, const char* picture);
int LxPanelSetDisplayScale(LXHANDLE panel, int view, int mode, float ratio);
int LxPanelSetFullScreen(LXHANDLE panel, int on);
int LxPanelSetSize(LXHANDLE panel, int width, int height);
