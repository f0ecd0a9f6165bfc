#pragma once

#include <QString>

#include <cstdint>

// The player window's decisions, as plain functions of the state they look at.

// Stick modes of the window.
constexpr uint32_t kStickNever = 0;
constexpr uint32_t kStickAlways = 1;
constexpr uint32_t kStickPlaying = 2;

// What opening a play-list row in the selected view does.
enum class RowOpen {
    Refuse,     // nothing to play on that row
    SeekInList, // the view plays this list: jump to the row's recording
    OpenStream, // the view plays recordings: the row's stream replaces them
    OpenAfresh, // open the row as a new list (or stream) in the view
};
// viewState: the view's LXSTATE_ word; viewKind / rowKind: kLxFile kinds (0 none).
RowOpen DecideRowOpen(unsigned viewState, int viewKind, int rowKind);

// Which play controls are enabled for the selected view.
struct PlayButtons {
    bool play = true;     // play / pause
    bool playing = false; // play / pause shows "pause"
    bool stop = false;
    bool speed = false; // faster, slower, frame
    bool snap = false;
    bool cut = false;
    bool progress = false; // the progress slider
    bool operator==(const PlayButtons& o) const
    {
        return play == o.play && playing == o.playing && stop == o.stop && speed == o.speed && snap == o.snap &&
               cut == o.cut && progress == o.progress;
    }
};
// False when the controls stay as they are (a view that plays something of no known kind).
bool ButtonsFor(unsigned viewState, int kind, PlayButtons* out);

// Whether the window stays on top: always, never, or while any view plays (stick modes 0, 1, 2).
bool KeepOnTop(uint32_t stickMode, uint32_t playingViews);

// The file play mode after the list-mode button: single, single loop, list, list loop, then single again.
uint32_t NextListMode(uint32_t mode);

// Whether name matches the search text: "*"-separated words in this order, case ignored.
bool MatchesSearch(const QString& name, const QString& text);

// Local files the player lists and plays, by suffix (case ignored).
bool IsPlayableSuffix(const QString& suffix);

// Whether a view's state word means it plays (open and not at its end); a stream waiting to reconnect plays.
bool ViewRunning(unsigned state);
bool ViewAtEnd(unsigned state);
