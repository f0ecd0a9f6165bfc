#pragma once

#include "LxCoreDefs.h"

#include <cstdint>
#include <memory>

class CLxFileDesc;
class CLxToldFailures;
class CLxFileDescList;
class QColor;
class QWidget;

// Per-player controls beyond the file player's, used by the multi-view panel.

// A player drawing into a widget directly (no native window needed). GUI thread.
int LxPlayerCreateOnWidget(LXHANDLE* player, QWidget* widget, LXHANDLE task);
// Opens a stream URL ("rtsp://user:pw@host:port/...", "http(s)://..."); connects on Start and reports
// LXEVENT_LOGIN_RESULT. Other schemes are refused with LXERR_DENIED.
int LxPlayerOpenUrl(LXHANDLE player, const char* url);
int LxPlayerSetFilePlayMode(LXHANDLE player, int mode);
int LxPlayerAddFile(LXHANDLE player, CLxFileDescList* files);
// Removes the files with these URIs from the list (the one playing goes on to its end).
int LxPlayerDeleteFile(LXHANDLE player, CLxFileDescList* files);
// The "already told" record of the list the player plays, kept by the caller: the player passes over a file it
// holds quietly, and the caller notes each failure it tells. Null gives the player a record of its own again.
int LxPlayerShareTold(LXHANDLE player, std::shared_ptr<CLxToldFailures> told);
// Plays the file of the list with this descriptor's URI from its start.
int LxPlayerSeekFile(LXHANDLE player, const CLxFileDesc* file);
// Pauses and shows the next picture.
int LxPlayerStep(LXHANDLE player);
// Speed of this player alone (its task's speed is not changed).
int LxPlayerSetSpeed(LXHANDLE player, int speed);
int LxPlayerGetSpeed(LXHANDLE player, int* speed);
int LxPlayerSetVolume(LXHANDLE player, int volume);
int LxPlayerSetBackground(LXHANDLE player, const QColor& color);

// Counters for measurements.
struct LxPlayerStats {
    uint64_t decoded = 0;         // video pictures decoded
    uint64_t damaged = 0;         // of those, pictures the decoder concealed errors in (a live stream's lost packets)
    uint64_t shown = 0;           // pictures handed to the painter
    uint64_t late = 0;            // pictures shown late (later ones are then skipped before decoding)
    uint64_t replaced = 0;        // pictures replaced before the painter took them
    uint64_t painted = 0;         // pictures painted
    uint64_t fastSeeks = 0;       // seeks whose catch-up to the sought picture ran on frame threads
    uint64_t pictures = 0;        // the most pictures its decoder held at once while playing
    uint64_t catchUpPictures = 0; // the most pictures a seek's catch-up held at once
    uint64_t catchUpThreads = 0;  // the most frame threads a seek's catch-up decoded on
    // When the view last began to decode at its slot after a resume, in microseconds of the steady clock; -1 if never.
    int64_t slotDecodeUs = -1;
};
int LxPlayerGetStats(LXHANDLE player, LxPlayerStats* stats);
