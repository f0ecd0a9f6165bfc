/*
 * Look keeps a State per disk in m_disks, rebuilt from each look's disks, and the previous look's
 * recording streams in m_recording. ResumeDue answers from elapsed time alone.
 */
#include "DalixDiskNotices.h"

QVector<DalixDiskNotices::Told> DalixDiskNotices::Look(const QVector<Disk>& disks, const QSet<int>& recording,
                                                       qint64 nowMs)
{
    QVector<Told> told;
    QHash<unsigned, State> next;
    for (const Disk& disk : disks) {
        State state = m_disks.value(disk.id);
        if (disk.stop) {
            // The streams on it may be stopped already at this look: those of the look before count too.
            if (!state.told)
                state.expected = m_recording | recording;
            state.writableSinceMs = -1;
            if (disk.stop != state.told) {
                state.told = disk.stop;
                told << Told{disk.id, disk.stop};
            }
        } else if (state.told) {
            if (state.writableSinceMs < 0)
                state.writableSinceMs = nowMs;
            // Containing a set means holding every stream in it: with expected {4, 5} and only {4}
            // recording, the disk waits until 10000 ms after it became writable. An empty expected
            // set resumes at once.
            if (recording.contains(state.expected) || nowMs - state.writableSinceMs >= kResumeWaitMs) {
                state = State();
                told << Told{disk.id, 0};
            }
        }
        next.insert(disk.id, state);
    }
    m_disks = next;
    m_recording = recording;
    return told;
}

bool DalixDiskNotices::ResumeDue(qint64 nowMs) const
{
    for (const State& state : m_disks)
        if (state.told && state.writableSinceMs >= 0 && nowMs - state.writableSinceMs >= kResumeWaitMs)
            return true;
    return false;
}
