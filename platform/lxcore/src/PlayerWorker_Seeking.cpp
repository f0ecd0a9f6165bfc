#include "PlayerWorker.h"

#include "PlayerShared.h"

namespace lxcore
{

bool PlayerWorker::TakeSeek(std::unique_lock<std::mutex>& lk)
{
    if (s.seekUriPending) {
        std::string uri = s.seekUri;
        s.seekUriPending = false;
        int idx = -1;
        for (size_t i = 0; i < s.items.size(); ++i)
            if (s.items[i].uri == uri) {
                idx = static_cast<int>(i);
                break;
            }
        lk.unlock();
        // A file that was just opened and has shown nothing yet is already at its start.
        const bool atStart = idx == m_open && m_forceShow;
        // A file that cannot be opened is reported and play goes on with the next one.
        if (idx >= 0 && !atStart && !OpenFrom(idx, false))
            MarkEnded(true);
        return true;
    }
    if (s.seekWall >= 0 && !m_live) {
        const int64_t target = s.seekWall;
        s.seekWall = -1;
        int idx = -1;
        for (size_t i = 0; i < s.items.size(); ++i) {
            const PlayItem& it = s.items[i];
            if (it.wallStartMs > 0 && target >= it.wallStartMs && target <= it.wallEndMs) {
                idx = static_cast<int>(i);
                break;
            }
        }
        if (idx < 0)
            idx = m_open >= 0 ? m_open : 0;
        lk.unlock();
        // At the end of a list the last file is closed already; a seek opens it again.
        if ((idx != m_open || !m_in->IsOpen()) && !OpenItem(idx, true)) {
            MarkEnded(true);
            return true;
        }
        int64_t rel = qBound<int64_t>(0, target - m_wallStart, qMax<int64_t>(0, m_in->DurationMs()));
        // The pictures from the key frame up to the target are decoded by frame threads, as fast as the
        // machine allows; steady play goes back to one thread at the next key frame.
        SetSkip(0);
        m_in->SeekMs(rel, rel > 0);
        m_skipUntil = rel;
        m_forceShow = true;
        lk.lock();
        s.ended = false;
        return true;
    }
    return false;
}

} // namespace lxcore
