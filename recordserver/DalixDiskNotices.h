#pragma once

#include <QHash>
#include <QSet>
#include <QVector>

// Which disks to tell the operator of, as having stopped taking recordings or taking them again, decided from what the
// disk-status page and the channel page show at one moment, so that a notice never contradicts the pages: a disk is
// said to resume only once the channel page shows every stream recording again that recorded before the disk's
// trouble began (some streams never come back, a camera gone meanwhile: then after kResumeWaitMs all the same).
class DalixDiskNotices
{
public:
    // A disk as the disk-status page shows it: its number and BraskCellText::StopState of its state.
    struct Disk {
        unsigned id = 0;
        quint32 stop = 0;
    };
    // A notice to tell: the disk's new stop state, 0 when it takes recordings again.
    using Told = Disk;

    // Streams come back within about 2 s of room made; this is ample for a loaded machine.
    static constexpr qint64 kResumeWaitMs = 10000;

    // A stream as the channel page lists it: channel number and stream index (0 main, 1 sub).
    static int StreamKey(unsigned channel, unsigned stream) { return int(channel * 2 + stream); }

    // The disks and the streams shown recording now, at nowMs of a steady clock; returns the notices to tell, in the
    // order of disks. A disk gone from the page is forgotten.
    QVector<Told> Look(const QVector<Disk>& disks, const QSet<int>& recording, qint64 nowMs);
    // A disk takes recordings again but waits for its streams, and will be told by nowMs without them.
    bool ResumeDue(qint64 nowMs) const;

private:
    struct State {
        quint32 told = 0;
        // The streams recording before the trouble, and since when the disk takes recordings again (-1: it does not).
        QSet<int> expected;
        qint64 writableSinceMs = -1;
    };
    QHash<unsigned, State> m_disks;
    QSet<int> m_recording;
};
