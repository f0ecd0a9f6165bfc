/*
 * Decides, from view state bits and file kinds, how a clicked row opens, which play buttons show,
 * whether the window stays on top, the next list mode, and which names match a search or suffix;
 * each answer follows from its arguments alone.
 */
#include "PlayerRules.h"

#include "CLxFile.h"
#include "LxCoreDefs.h"

#include <QStringList>

bool ViewRunning(unsigned state)
{
    return (state & LXSTATE_OPEN) && !(state & LXSTATE_END);
}

bool ViewAtEnd(unsigned state)
{
    return (state & LXSTATE_OPEN) && (state & LXSTATE_END);
}

RowOpen DecideRowOpen(unsigned viewState, int viewKind, int rowKind)
{
    // A row of kind 0 is refused; a view that is not running, or is of kind 0 or live, is opened
    // afresh; a running file view streams a live row and seeks to any other.
    if (rowKind == 0)
        return RowOpen::Refuse;
    // A view at its end is opened afresh: jumping inside its finished list would show nothing.
    if (!ViewRunning(viewState) || viewKind == 0 || viewKind == kLxFileLive)
        return RowOpen::OpenAfresh;
    return rowKind == kLxFileLive ? RowOpen::OpenStream : RowOpen::SeekInList;
}

bool ButtonsFor(unsigned viewState, int kind, PlayButtons* out)
{
    PlayButtons b;
    if (!ViewRunning(viewState)) {
        *out = b;
        return true;
    }
    if (kind == kLxFileLive) {
        b.play = false;
        b.playing = true;
        b.stop = b.snap = true;
        *out = b;
        return true;
    }
    // Kinds outside kLxFileLocal..(kLxFileLocal|kLxFileDisk) give false and leave *out untouched.
    if (kind < kLxFileLocal || kind > (kLxFileLocal | kLxFileDisk))
        return false;
    b.playing = !(viewState & LXSTATE_PAUSED);
    b.stop = b.speed = b.snap = b.cut = b.progress = true;
    *out = b;
    return true;
}

bool KeepOnTop(uint32_t stickMode, uint32_t playingViews)
{
    return stickMode == kStickAlways || (stickMode == kStickPlaying && playingViews != 0);
}

uint32_t NextListMode(uint32_t mode)
{
    return mode >= LXPLAYMODE_LIST_LOOP ? LXPLAYMODE_SINGLE : mode + 1;
}

bool MatchesSearch(const QString& name, const QString& text)
{
    QString rest = name.toLower();
    // The words between '*' must appear in order, each searched after the previous match: "be*mo"
    // matches "Best Movie" but not "Movie Best".
    for (const QString& word : text.toLower().split(QLatin1Char('*'))) {
        const int at = rest.indexOf(word);
        if (at < 0)
            return false;
        rest = rest.mid(at + word.size());
    }
    return true;
}

bool IsPlayableSuffix(const QString& suffix)
{
    const QString s = suffix.toLower();
    return s == QLatin1String("mp4") || s == QLatin1String("orv") || s == QLatin1String("avi") ||
           s == QLatin1String("lxfs");
}
