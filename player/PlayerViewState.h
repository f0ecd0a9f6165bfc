#pragma once

#include "CLxString.h"
#include "CLxTime.h"

#include <QString>

#include <cstdint>

class CLxFile;

// How many views the player's panel has.
constexpr int kPlayerViews = 16;

// What the player keeps for one view of its panel. The controller owns one per view; the entry and URL are
// read under its lock from the panel's threads, the rest only on the GUI thread.
struct PlayerViewState {
    CLxFile* entry = nullptr; // the play-list entry shown
    CLxString url;            // that entry's URL
    int speed = 1;            // speed code: 1 normal, n faster, -n slower
    bool playing = false;     // the window opened something in it that has not been stopped
    bool listening = false;   // its sound is on
    float aspect = 0;         // display ratio chosen, 0 fills the view
    CLxTime cutStart;         // start of the clip being marked
    bool cutMarked = false;   // a clip start is marked
    int retry = 0;            // reconnect attempt of a stream that is away, 0 while it plays
    int retryDelayMs = 0;     // the wait before that attempt
    int64_t retryDueMs = 0;   // when that attempt is due, on the window's monotonic clock
    int reason = 0;           // why the stream is away or was refused (LxStreamReason)
    int64_t restoredAtMs = 0; // when the stream came back after a loss, on that clock; 0 once that is old news
    QString refusedName;      // a stream refused for good: its name, told with the reason until the view opens again
    bool failed = false;      // the last file it met could not play (its reason is on the information line)
};
