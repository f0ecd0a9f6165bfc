/*
 * Carries out the operator's actions on the record server's pages: refreshing disks, channels and
 * CUIDs, querying a disk's blocks, searching recorded files, formatting disks, playback, header
 * check boxes, importing a security file and exiting. Slow engine calls go through RunBusy, which
 * runs the operation under a BusyLoading overlay and passes its int result to a done slot. The
 * operation leaves its rows in m_blockRows or m_fileRows and its engine error in m_blockError or
 * m_searchError. The done slot reads these to refill the table or to notify. Work is handed disk
 * numbers rather than rows, so a refresh between the click and the run cannot point it at another
 * disk.
 */
#include "DalixRecordServer.h"
#include "ui_DalixRecordServer.h"

#include "BraskBlockModel.h"
#include "BraskCellText.h"
#include "BraskChnModel.h"
#include "BraskDiskModel.h"
#include "BraskDiskStatusModel.h"
#include "BraskRecordFileModel.h"
#include "BraskStreamModel.h"
#include "BraskTables.h"
#include "ConsoleNotices.h"
#include "ConsoleShell.h"
#include "DalixPlayback.h"
#include "DalixSearch.h"
#include "LxBase.h"
#include "LxCore.h"
#include "LxFS.h"
#include "LxFSBase.h"
#include "LxSRecord.h"
#include "NeltaCore.h"
#include "NeltaInfraAPI.h"
#include "PageRecordServerDiskStatus.h"

#include <QCoreApplication>

#include <memory>

namespace
{
// Timeout in milliseconds given to each blocking engine call here.
constexpr unsigned kWaitMs = 5000;
// Data role under which column 0 of a row holds its check state.
constexpr int kCheckRole = Qt::UserRole + 1000;
// Button set and answer values handed to, and compared with, INFRA::MessageBox.
constexpr int kButtonsYesNo = 0x14000;
constexpr int kButtonOk = 0x400;
constexpr int kAnswerYes = 0x4000;
constexpr char kMediaRoot[] = "lxfs://localhost/media";

// True when column 0 of the row holds a true value under kCheckRole.
bool RowChecked(QAbstractItemModel* model, int row)
{
    return model->data(model->index(row, 0), kCheckRole).toBool();
}

// Translates both keys here and puts the code in place of %1, so callers pass untranslated keys
// marked with QT_TRANSLATE_NOOP.
void Notify(const char* titleKey, const char* textKey, int code)
{
    INFRA::NotifierManager::instance()->notify(QObject::tr(titleKey), QObject::tr(textKey).arg(code), 1, QString());
}
} // namespace

// Both disk buttons run the same refresh, which fills the disk table and the disk-status table
// together.
void DalixRecordServer::OnDiskRefresh()
{
    RefreshDiskInfo();
}

void DalixRecordServer::OnDiskStatusRefresh()
{
    RefreshDiskInfo();
}

// After channels and CUIDs, the last shown channel's streams are shown again; if that row is gone,
// ShowChnStreams clears them.
void DalixRecordServer::OnChnRefresh()
{
    RefreshChnInfo();
    RefreshCUIDInfo();
    if (m_chnRow >= 0)
        ShowChnStreams(m_chnRow);
}

void DalixRecordServer::OnBlockRefresh()
{
    // Before any block query, the disk the operator picked in the disk-status table, else the first.
    unsigned id = m_blockDiskId;
    if (id == 0 && m_diskStatusModel && m_diskStatusModel->GetRowCount() > 0) {
        const QModelIndex current = ui->m_table_disk_status->currentIndex();
        id = DiskStatusId(current.isValid() ? current.row() : 0);
    }
    // No disk queried before and none listed: nothing to query.
    if (id == 0)
        return;
    // The number goes on the heap because QueryBlockInfo takes ownership of it and deletes it.
    RunBusy(&DalixRecordServer::QueryBlockInfo, new unsigned(id), &DalixRecordServer::OnGetBlockInfoReturn);
}

// The three export buttons do nothing.
void DalixRecordServer::OnChnExport() {}
void DalixRecordServer::OnDiskStatusExport() {}
void DalixRecordServer::OnBlockExport() {}

void DalixRecordServer::RefreshDiskInfo()
{
    if (BraskTables::RefreshDisks(nullptr, m_diskModel, m_diskStatusModel) && m_diskModel) {
        // Runs only when the refresh succeeds. The empty index is enough, because
        // OnItemCheckStateChange looks only at the table and the model's counts.
        OnItemCheckStateChange(ui->m_table_brask_disk, QModelIndex());
        NoticeDiskStates();
        // a disk no longer listed has no blocks to show again
        if (m_blockDiskId != 0 && DiskStatusRow(m_blockDiskId) < 0)
            m_blockDiskId = 0;
    }
}

// Disk numbers of the checked rows in table order; empty without a model.
QVector<unsigned> DalixRecordServer::CheckedDiskIds() const
{
    QVector<unsigned> ids;
    if (!m_diskModel)
        return ids;
    for (int row = 0; row < m_diskModel->GetRowCount(); ++row) {
        INeltaData* disk = m_diskModel->GetRowData(row);
        if (disk && RowChecked(m_diskModel, row))
            ids << disk->GetID();
    }
    return ids;
}

void DalixRecordServer::RefreshChnInfo()
{
    // Notices are made again because the shown recording streams feed them.
    if (BraskTables::RefreshChannels(nullptr, m_chnModel))
        NoticeDiskStates();
}

void DalixRecordServer::RefreshCUIDInfo()
{
    BraskTables::RefreshCuids(nullptr, ui->m_cmb_cuid);
}

void DalixRecordServer::ShowChnStreams(int row)
{
    if (!m_chnModel || !m_streamModel)
        return;
    IDalixChanInfo* channel = dynamic_cast<IDalixChanInfo*>(m_chnModel->GetRowData(row));
    if (!channel) {
        // The row is gone after a refresh: its streams must not stay on screen as if current.
        if (row == m_chnRow) {
            m_streamModel->Clear(true);
            ui->m_lbl_stream_status->clear();
            m_chnRow = -1;
        }
        return;
    }
    // m_chnRow moves to this row only when its streams were actually shown.
    if (BraskTables::ShowStreams(channel, m_streamModel, ui->m_lbl_stream_status))
        m_chnRow = row;
}

void DalixRecordServer::ShowDiskStatus(QAbstractItemView* view, int row)
{
    // Any view other than the disk table reads the disk-status model.
    NeltaTableDataModel* model = view == ui->m_table_brask_disk ? static_cast<NeltaTableDataModel*>(m_diskModel)
                                                                : static_cast<NeltaTableDataModel*>(m_diskStatusModel);
    IDalixDiskInfo* disk = model ? dynamic_cast<IDalixDiskInfo*>(model->GetRowData(row)) : nullptr;
    if (!disk)
        return;
    // A modal dialog showing the state of the disk in that row; this waits until the dialog
    // closes.
    PageRecordServerDiskStatus dialog(this);
    dialog.m_diskState = disk->GetInfo().GetState();
    dialog.ShowDiskState();
    dialog.exec(INFRA::ShowModal(2));
}

void DalixRecordServer::RunBusy(int (DalixRecordServer::*operation)(void*), void* argument,
                                void (DalixRecordServer::*done)(int))
{
    // BusyLoading is given this object, the operation and its argument. Its returned signal
    // carries the operation's int result to done.
    INFRA::BusyLoading* busy = INFRA::BusyLoading::animate(this, this, operation, argument);
    connect(busy, &INFRA::BusyLoading::returned, this, done);
}

int DalixRecordServer::QueryBlockInfo(void* argument)
{
    if (!argument)
        return -1;
    unsigned* idHolder = static_cast<unsigned*>(argument);
    const unsigned id = *idHolder;
    // Deleted before any check, so every later return path is covered.
    delete idHolder;

    m_blockError = 0;
    // After the reset, the -1 returns for a missing model or an unlisted disk leave m_blockError
    // at 0, so OnGetBlockInfoReturn shows no popup for them.
    if (!m_blockModel || !m_diskStatusModel)
        return -1;
    if (DiskStatusRow(id) < 0)
        return -1;
    // A fresh list: the block table keeps showing its rows until the new ones are in.
    INeltaList* blocks = nullptr;
    const int result = LxSRGetBlockInfo(nullptr, id, 0, &blocks, kWaitMs);
    if (result != 0 || !blocks) {
        NELTA_LOG(NELTA_DBG_ERROR, "LxSRGetBlockInfo(disk %u) failed: %d", id, result);
        if (blocks)
            blocks->Release();
        // A success code with no list still counts as an error, -1.
        m_blockError = result != 0 ? result : -1;
        return m_blockError;
    }
    // The old list is released only once a new one has arrived.
    m_blockRows->Release();
    m_blockRows = blocks;
    ui->m_lbl_block_status->setText(QObject::tr("K3711_DiskNo") + QStringLiteral(" : %1").arg(id));
    // Kept so RefreshShownBlocks and OnBlockRefresh can query the same disk again.
    m_blockDiskId = id;
    return 0;
}

int DalixRecordServer::DiskStatusRow(unsigned diskId) const
{
    // Linear search; the first row with that number wins.
    for (int row = 0; m_diskStatusModel && row < m_diskStatusModel->GetRowCount(); ++row) {
        if (DiskStatusId(row) == diskId)
            return row;
    }
    return -1;
}

unsigned DalixRecordServer::DiskStatusId(int row) const
{
    INeltaData* disk = m_diskStatusModel ? m_diskStatusModel->GetRowData(row) : nullptr;
    return disk ? disk->GetID() : 0;
}

void DalixRecordServer::RefreshShownBlocks()
{
    // Runs the query directly, without the overlay, and feeds its result to the same done handler
    // a clicked query uses.
    if (m_blockDiskId != 0)
        OnGetBlockInfoReturn(QueryBlockInfo(new unsigned(m_blockDiskId)));
}

void DalixRecordServer::OnGetBlockInfoReturn(int code)
{
    // A failure without an engine error, such as a disk that is no longer listed, is silent and
    // leaves the table as it was.
    if (code != 0) {
        if (m_blockError != 0)
            Notify(QT_TRANSLATE_NOOP("QObject", "K3724_BlockStatus"),
                   QT_TRANSLATE_NOOP("QObject", "K3750_BlockQueryFail"), m_blockError);
        return;
    }
    // Refilled from m_blockRows, which a successful query has just replaced.
    m_blockModel->Clear(true);
    m_blockModel->SetupModelData(m_blockRows);
}

void DalixRecordServer::OnRecordFileSearch()
{
    RunBusy(&DalixRecordServer::SearchRecordFiles, nullptr, &DalixRecordServer::OnSearchReturn);
}

int DalixRecordServer::SearchRecordFiles(void* argument)
{
    m_searchError = 0;
    if (!m_fileModel)
        return -1;
    // Cleared at the start, so a failed or empty search leaves the table empty rather than showing
    // old results.
    m_fileModel->Clear(true);

    CLxTime time;
    ILxFSSearchParam param(1);
    time.FromQDateTime(ui->m_dateTimeEdit_stime->dateTime());
    // Milliseconds are zeroed, so both ends of the range fall on whole seconds.
    time.SetMS(0);
    param.SetTimeS(time);
    time.FromQDateTime(ui->m_dateTimeEdit_etime->dateTime());
    time.SetMS(0);
    param.SetTimeE(time);
    const int stream = ui->m_cmb_stream->currentData().toInt();
    // The combo box's stream value selects the stream, with every bit of the channel mask set.
    param.SetChannelMask(stream, ~quint64(0));
    param.SetMediaType(1);
    param.SetRecordType(223);
    param.SetStreamType(stream);
    const QByteArray cuid = ui->m_cmb_cuid->currentText().toUtf8();
    // An empty CUID box adds no CUID to the search.
    if (!cuid.isEmpty())
        param.AddCUID(cuid.constData());

    void* handle = nullptr;
    const int created = LxMediaSearchCreate(&handle, kMediaRoot, &param, 0, 0);
    if (created != 0 || !handle) {
        LxPrintf("LxMediaSearchCreate Fail[ret = %d]!\n", created);
        m_searchError = created != 0 ? created : -1;
        return -1;
    }
    CLxFileDescList found(1);
    const int read = ReadMediaSearch(handle, &found, LxMediaSearchNext);
    // The handle is deleted right after reading, before the result is checked, so it is freed on
    // failure too.
    LxMediaSearchDelete(handle);
    if (read != 0) {
        LxPrintf("LxMediaSearchNext Fail[ret = %d]!\n", read);
        m_searchError = read;
        return -1;
    }
    // No files found: -1 with m_searchError at 0, so no error popup, and the cleared table stays
    // empty.
    if (found.IsEmpty())
        return -1;
    // A new list: the rows of the last search stay valid for whoever still holds them.
    INeltaList* rows = INeltaList::CreateObject();
    LxSRFileDesc2DalixFileInfo(&found, rows);
    m_fileRows->Release();
    m_fileRows = rows;
    // Succeeds only when the conversion produced at least one row.
    return m_fileRows->GetCount() > 0 ? 0 : -1;
}

void DalixRecordServer::OnSearchReturn(int code)
{
    if (code != 0) {
        // Only engine errors are reported; an empty result is silent.
        if (m_searchError != 0)
            Notify(QT_TRANSLATE_NOOP("QObject", "K0020_Search"), QT_TRANSLATE_NOOP("QObject", "K3751_SearchFail"),
                   m_searchError);
        return;
    }
    m_fileModel->Clear(true);
    m_fileModel->SetupModelData(m_fileRows);
}

bool DalixRecordServer::ConfirmFormat(const QVector<unsigned>& ids)
{
    // The question names the disks it will erase, as they were when the operator asked.
    QStringList names;
    for (int row = 0; m_diskModel && row < m_diskModel->GetRowCount(); ++row) {
        INeltaData* disk = m_diskModel->GetRowData(row);
        if (disk && ids.contains(disk->GetID()))
            names << m_diskModel->index(row, 2).data().toString();
    }
    const QString text =
        QObject::tr("K4778_DiskFormatInfo") + QStringLiteral("\n\n") + names.join(QStringLiteral("\n"));
    // Only the yes answer proceeds; any other answer counts as no.
    return INFRA::MessageBox::Warning(this, QObject::tr("K4777_DiskFormat"), text, kButtonsYesNo) == kAnswerYes;
}

void DalixRecordServer::OnDiskFormat()
{
    if (!m_diskModel)
        return;
    const QVector<unsigned> ids = CheckedDiskIds();
    // Nothing checked: the operator is told to pick a disk and nothing is formatted.
    if (ids.isEmpty()) {
        INFRA::MessageBox::Information(this, QObject::tr("K4777_DiskFormat"), QObject::tr("K6948_SelectDisk"),
                                       kButtonOk);
        return;
    }
    FormatAfterConfirm(ids);
}

void DalixRecordServer::FormatAfterConfirm(const QVector<unsigned>& ids)
{
    // A refresh while the question is open must not change what was confirmed, so the worker gets the numbers.
    if (ConfirmFormat(ids))
        RunBusy(&DalixRecordServer::FormatCheckedDisks, new QVector<unsigned>(ids), &DalixRecordServer::OnFormatReturn);
}

int DalixRecordServer::FormatDisk(unsigned id)
{
    IDalixDiskFormat* request = IDalixDiskFormat::CreateObject();
    // The disk's own number, not its place in a list that may have changed since it was shown.
    request->SetID(id);
    request->SetAccess(0);
    INeltaData* answer = nullptr;
    const int result = LxSRFormatDisk(nullptr, request, &answer, kWaitMs);
    // Request and answer are both released on every path; the answer's content is not read.
    request->Release();
    if (answer)
        answer->Release();
    if (result != 0)
        NELTA_LOG(NELTA_DBG_ERROR, "LxSRFormatDisk(disk %u) failed: %d", id, result);
    return result;
}

int DalixRecordServer::FormatCheckedDisks(void* argument)
{
    // Takes ownership of the vector, so it is deleted on every return.
    std::unique_ptr<QVector<unsigned>> ids(static_cast<QVector<unsigned>*>(argument));
    if (!ids || ids->isEmpty())
        return -1;
    int result = 0;
    // Every disk is tried even after one fails. The first failure is kept: codes 0, -5 and -7 give
    // -5.
    for (unsigned id : *ids) {
        const int one = FormatDisk(id);
        if (one != 0 && result == 0)
            result = one;
    }
    return result;
}

void DalixRecordServer::OnFormatReturn(int code)
{
    if (code != 0)
        Notify(QT_TRANSLATE_NOOP("QObject", "K4777_DiskFormat"), QT_TRANSLATE_NOOP("QObject", "K3749_DiskFormatFail"),
               code);
    else
        INFRA::NotifierManager::instance()->notify(QObject::tr("K4777_DiskFormat"), QObject::tr("K3752_DiskFormatOK"),
                                                   INFRA::NotifierManager::Success, QString());
    // Both refreshes run whether or not the format succeeded.
    RefreshDiskInfo();
    RefreshCUIDInfo();
}

void DalixRecordServer::OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action)
{
    // Action 0 and action 1 mean different things in each table.
    const int row = index.row();
    if (view == ui->m_table_brask_disk) {
        if (action == 0) {
            if (INeltaData* disk = m_diskModel ? m_diskModel->GetRowData(row) : nullptr)
                FormatAfterConfirm({disk->GetID()});
        } else if (action == 1) {
            ShowDiskStatus(view, row);
        }
    } else if (view == ui->m_table_disk_status) {
        if (action == 0) {
            // A row with no disk gives number 0, which is skipped.
            if (const unsigned id = DiskStatusId(row))
                RunBusy(&DalixRecordServer::QueryBlockInfo, new unsigned(id), &DalixRecordServer::OnGetBlockInfoReturn);
        } else if (action == 1)
            ShowDiskStatus(view, row);
    } else if (view == ui->m_table_channel) {
        if (action == 0)
            ShowChnStreams(row);
    } else if (view == ui->m_table_record_files) {
        if (action == 0)
            OnPlayback(row);
    }
}

void DalixRecordServer::OnPlayback(int row)
{
    if (!m_fileModel)
        return;
    INeltaData* file = m_fileModel->GetRowData(row);
    if (!file)
        return;
    // Held for the whole play: a search that ends meanwhile must not free the row.
    file->AddRef();
    PlayRecordFile(this, file);
    file->Release();
}

void DalixRecordServer::OnItemCheckStateChange(QAbstractItemView* table, QModelIndex index)
{
    if (table != ui->m_table_brask_disk || !m_diskModel || !m_diskHeader)
        return;
    const int checked = m_diskModel->GetDetailCheckedCount();
    const int rows = m_diskModel->GetRowCount();
    // With 5 rows, 5 checked gives checked and 3 checked gives partial. With no rows, the count is
    // 0, so the header goes unchecked.
    if (rows > 0 && checked == rows)
        m_diskHeader->setChecked(Qt::Checked);
    else if (checked > 0 && checked < rows)
        m_diskHeader->setChecked(Qt::PartiallyChecked);
    else if (checked == 0)
        m_diskHeader->setChecked(Qt::Unchecked);
}

void DalixRecordServer::OnDiskHeaderCheckChange(bool check)
{
    // Each header's check box sets every row of its own model only.
    if (m_diskModel)
        m_diskModel->SetAllItemCheckState(check);
}

void DalixRecordServer::OnChnHeaderCheckChange(bool check)
{
    if (m_chnModel)
        m_chnModel->SetAllItemCheckState(check);
}

void DalixRecordServer::OnStreamHeaderCheckChange(bool check)
{
    if (m_streamModel)
        m_streamModel->SetAllItemCheckState(check);
}

void DalixRecordServer::OnDiskStatusHeaderCheckChange(bool check)
{
    if (m_diskStatusModel)
        m_diskStatusModel->SetAllItemCheckState(check);
}

void DalixRecordServer::OnBlockHeaderCheckChange(bool check)
{
    if (m_blockModel)
        m_blockModel->SetAllItemCheckState(check);
}

void DalixRecordServer::OnFileHeaderCheckChange(bool check)
{
    if (m_fileModel)
        m_fileModel->SetAllItemCheckState(check);
}

void DalixRecordServer::OnSecurityFileImport()
{
    const QString path = GetOpenFileName(QStringLiteral("*.xml"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    const int result = LxSRImportSecurityFile(path.toUtf8().constData());
    // Either result is shown as a tray message for 20000 ms.
    if (result != 0)
        ShowTrayMessage(QT_TRANSLATE_NOOP("QObject", "K3745_Error"), QObject::tr("K3765_ImportSecurityFail"),
                        QSystemTrayIcon::Critical, 20000);
    else
        ShowTrayMessage(QT_TRANSLATE_NOOP("QObject", "K3741_Msg"), QObject::tr("K3766_ImportSecurityOK"),
                        QSystemTrayIcon::Information, 20000);
    m_trayIcon->show();
}

void DalixRecordServer::OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason)
{
    // How the window reacts to a tray click is decided by ActivateFromTray.
    ActivateFromTray(this, reason);
}

void DalixRecordServer::OnCbLanguageChanged(QString curLanguage)
{
    // The choice is stored under the record server's language setting.
    SwitchLanguage(curLanguage, ConsoleLanguageSetting::RecordServer());
}

void DalixRecordServer::OnExitApp()
{
    // Escape or the box's close button is a No, not a go-ahead to stop the recorder.
    if (!AskExit(this, m_exiting, QObject::tr("K3741_Msg"), QObject::tr("K3742_MsgContent"), ExitConfirm::OnlyYes))
        return;
    // After confirmation: the watcher is torn down first, then the refresh timers are stopped,
    // then ExitServer runs with StopRecordServer as its stop step.
    m_watcher.TearDown(QCoreApplication::applicationPid());
    // No refresh may query the library while it stops.
    StopRefreshTimers();
    ExitServer(this, m_trayIcon, m_runTimer, [this] { StopRecordServer(); });
}
