/*
 * Works out which streams record, as the channel page shows them and as the engine reports them,
 * and turns the disk-status page's disk states into notices. ShownRecording and RecordingChanged
 * both gather stream keys through AddRecording, so their two sets compare like for like.
 * NoticeDiskStates hands each listed disk's stop state, the shown recording set and the clock's
 * time to m_diskNotices. For each notice that comes back, it shows a notifier popup and adds a
 * line to the window's notice list.
 */
#include "DalixRecordServer.h"
#include "ui_DalixRecordServer.h"

#include "BraskCellText.h"
#include "BraskChnModel.h"
#include "BraskDiskStatusModel.h"
#include "ConsoleNotices.h"
#include "LtrRun.h"
#include "LxSRecord.h"
#include "NotifierManager.h"

namespace
{
// Adds the key of each stream of a channel row whose state is not idle. A row that is not a
// channel adds nothing, and a null stream is skipped.
void AddRecording(INeltaData* row, QSet<int>* recording)
{
    IDalixChanInfo* channel = dynamic_cast<IDalixChanInfo*>(row);
    for (unsigned i = 0; channel && i < channel->GetStreamNum(); ++i) {
        IDalixStreamInfo* stream = channel->GetStreamInfo(i);
        if (stream && stream->GetData().state != LXSR_REC_IDLE)
            recording->insert(DalixDiskNotices::StreamKey(channel->GetID(), i));
    }
}
} // namespace

QSet<int> DalixRecordServer::ShownRecording() const
{
    QSet<int> recording;
    for (int row = 0; m_chnModel && row < m_chnModel->GetRowCount(); ++row)
        AddRecording(m_chnModel->GetRowData(row), &recording);
    return recording;
}

bool DalixRecordServer::RecordingChanged() const
{
    // With no channel model, or no list from the engine, the answer is false, so an unanswered
    // query never counts as a change.
    if (!m_chnModel)
        return false;
    INeltaList* channels = nullptr;
    // Asked every second on the window's thread: an engine busy elsewhere is asked again at the next.
    LxSRGetChanInfo(nullptr, 0, &channels, 0);
    if (!channels)
        return false;
    QSet<int> recording;
    for (int i = 0; i < channels->GetCount(); ++i)
        AddRecording(channels->GetAt(i), &recording);
    channels->Release();
    // The sets are compared as sets: the order of channels does not matter, only whether any
    // stream key is in one and not the other.
    return recording != ShownRecording();
}

void DalixRecordServer::NoticeDiskStates()
{
    QVector<DalixDiskNotices::Disk> disks;
    // Maps each disk number to its row, so each notice that comes back can read that disk's
    // current name and state.
    QHash<unsigned, IDalixDiskInfo*> rows;
    for (int row = 0; m_diskStatusModel && row < m_diskStatusModel->GetRowCount(); ++row) {
        IDalixDiskInfo* disk = dynamic_cast<IDalixDiskInfo*>(m_diskStatusModel->GetRowData(row));
        if (!disk)
            continue;
        disks << DalixDiskNotices::Disk{disk->GetID(), BraskCellText::StopState(disk->GetInfo().GetState())};
        rows.insert(disk->GetID(), disk);
    }
    // The clock's elapsed milliseconds go in with the states, so the notices can depend on how
    // long a state has lasted.
    for (const DalixDiskNotices::Told& told : m_diskNotices.Look(disks, ShownRecording(), m_clock.elapsed())) {
        IDalixDiskInfo* disk = rows.value(told.id);
        const quint32 state = disk->GetInfo().GetState();
        const quint32 stop = told.stop;
        CLxString name;
        disk->GetInfo().GetShortName(&name);
        const QString shown = INFRA::LtrRun(QString::fromUtf8(name.GetBuffer()));
        // Made again on a language switch: the line stays in the operator's language.
        const char* causeKey = BraskCellText::DiskStateKey(state & ~0x10u);
        // Captured by value, so the lambda stays usable after this loop ends. A stop of 0 gives
        // the resumed line; without bit 0x10 the stopped line with its cause; with 0x10 but not
        // 0x80 the filling line; with both bits the failing line with its cause.
        const ConsoleNotices::Text text = [shown, stop, causeKey] {
            if (!stop)
                return QObject::tr("K3754_DiskResumed").arg(shown);
            // Said stopped only once no stream writes on the disk; before, what it is.
            if (!(stop & 0x10))
                return QObject::tr("K3753_DiskStopped").arg(shown, QObject::tr(causeKey));
            if (!(stop & 0x80))
                return QObject::tr("K3757_DiskFilling").arg(shown);
            return QObject::tr("K3758_DiskFailing").arg(shown, QObject::tr(causeKey));
        };
        // Any nonzero stop makes the popup a failure.
        const int type = stop ? INFRA::NotifierManager::Failure : INFRA::NotifierManager::Success;
        INFRA::NotifierManager::instance()->notify(QObject::tr("K3713_DiskStatus"), text(), type, QString());
        // The notice closes by itself; the window keeps the line until it is read.
        ui->m_notices->Add(text, stop != 0);
    }
}
