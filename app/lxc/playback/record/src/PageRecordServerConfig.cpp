/*
 * A resizable frameless dialog that manages a recording server device through several tables of
 * disks, channels, streams, disk status, blocks and record files. SetDevice must succeed first,
 * because every query takes its URL from the held device through GetDeviceUrl and calls the LxSR
 * functions with the kWaitMs limit. InitPage then builds the tables, wires their delegates and
 * headers, and loads disks, channels and the cuid list. Disk formatting and block queries run
 * through RunBusy, whose done slot updates the models afterwards. Row buttons in the delegates all
 * reach OnActionTriggered, which picks the work by view and action index.
 */
#include "PageRecordServerConfig.h"

#include "Applicatioin.h"
#include "AutoPushButton.h"
#include "BraskActionButtons.h"
#include "BraskBlockDelegate.h"
#include "BraskBlockModel.h"
#include "BraskChnDelegate.h"
#include "BraskChnModel.h"
#include "BraskDiskDelegate.h"
#include "BraskDiskModel.h"
#include "BraskDiskStatusDelegate.h"
#include "BraskDiskStatusModel.h"
#include "BraskRecordFileDelegate.h"
#include "BraskRecordFileModel.h"
#include "BraskStreamDelegate.h"
#include "BraskStreamModel.h"
#include "BraskTables.h"
#include "BusyLoading.h"
#include "CLxString.h"
#include "INeltaDataDEV.h"
#include "INeltaList.h"
#include "LxCClient.h"
#include "LxCoreDefs.h"
#include "LxSRecord.h"
#include "MessageBox.h"
#include "NeltaDataModel.h"
#include "NeltaUtility.h"
#include "PageRecordServerDiskStatus.h"
#include "TableHeaderView.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTimer>

#include <iterator>

using namespace BraskTables;

namespace
{
// Flags for the yes/no confirmation shown before any disk format.
constexpr int kButtonsYesNo = INFRA::MessageBox::Yes | INFRA::MessageBox::No;
} // namespace

// A one-second timer drives OnTimer. The block list is created here because QueryBlockInfo writes
// into it and the destructor releases it unconditionally.
PageRecordServerConfig::PageRecordServerConfig(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    ui.setupUi(GetMainWidget());
    setObjectName(QStringLiteral("RecordServerConfig"));
    setMinimumSize(1024, 600);
    SetResizable(true);
    ui.m_listWidget->setFixedWidth(180);
    ui.m_listWidget->setIconSize(QSize(30, 30));
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &PageRecordServerConfig::OnTimer);
    m_timer->start(1000);
    m_blockList = INeltaList::CreateObject();
}

// The file list and device may never have been set, so they are released only when present, while
// the block list always exists.
PageRecordServerConfig::~PageRecordServerConfig()
{
    if (m_fileList)
        m_fileList->Release();
    delete m_diskHeader;
    delete m_diskModel;
    delete m_diskDelegate;
    delete m_chnHeader;
    delete m_chnModel;
    delete m_chnDelegate;
    delete m_streamHeader;
    delete m_streamModel;
    delete m_streamDelegate;
    delete m_diskStatusHeader;
    delete m_diskStatusModel;
    delete m_diskStatusDelegate;
    delete m_blockHeader;
    delete m_blockModel;
    delete m_blockDelegate;
    delete m_fileHeader;
    delete m_fileModel;
    delete m_fileDelegate;
    if (m_device)
        m_device->Release();
    delete m_timer;
    m_blockList->Release();
}

// Null gives LXERR_FAIL, and a non-device object (wrong ID or failed cast) gives LXERR_ARG. On
// success the previous device is released, the new one gets a reference, the title shows its
// address, and the result is 0.
int PageRecordServerConfig::SetDevice(INeltaData* device)
{
    if (!device)
        return LXERR_FAIL;
    auto* record = dynamic_cast<INeltaDataDEV*>(device);
    if (device->GetObjectID() != INeltaDataDEV::kObjectId || !record)
        return LXERR_ARG;
    if (m_device)
        m_device->Release();
    m_device = device;
    m_device->AddRef();
    SetTitle(QObject::tr("K3737_RecordServer") + QStringLiteral(" : ") + QString::fromUtf8(record->GetAddress()));
    return 0;
}

// Returns -1 when there is no device or no output. Callers treat any result other than 0 as
// meaning no URL and do nothing.
int PageRecordServerConfig::GetDeviceUrl(CLxString* url)
{
    if (!m_device || !url)
        return -1;
    return LxCRECGetDeviceURL(INFRA::Applicatioin::GetApp()->GetClientHandle(), m_device->GetID(), url);
}

// The tables must exist before InitConnections, which connects their delegate and header pointers,
// and before the refreshes fill their models.
void PageRecordServerConfig::InitPage()
{
    InitPages();
    InitDiskTable();
    InitChnTable();
    InitStreamTable();
    InitDiskStatusTable();
    InitBlockTable();
    InitRecordFileTable();
    InitConnections();
    RefreshDiskInfo();
    RefreshChnInfo();
    RefreshCuidList();
    InitStreamCombo();
}

// Each row is made current once while its icon is set, and then row 0 is selected. The search
// range defaults to ten days either side of now.
void PageRecordServerConfig::InitPages()
{
    const char* const icons[] = {"diskcfg.png", "chnmng.png", "diskstatus.png", "filesearch.png"};
    for (int row = 0; row < int(std::size(icons)); ++row) {
        ui.m_listWidget->setCurrentRow(row);
        ui.m_listWidget->item(row)->setIcon(
            NeltaUtility::getIcon(QStringLiteral("remotecfg"), QString::fromLatin1(icons[row]), 30, 30));
    }
    ui.m_listWidget->setCurrentRow(0);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    ui.m_dateTimeEdit_stime->setDisplayFormat(format);
    ui.m_dateTimeEdit_etime->setDisplayFormat(format);
    const QDateTime now = QDateTime::currentDateTime();
    ui.m_dateTimeEdit_stime->setDateTime(now.addDays(-10));
    ui.m_dateTimeEdit_etime->setDateTime(now.addDays(10));
}

// Item data 0 is the main stream and 1 is the sub stream.
void PageRecordServerConfig::InitStreamCombo()
{
    ui.m_cmb_stream->clear();
    ui.m_cmb_stream->addItem(QObject::tr("K0435_MainStream"), 0);
    ui.m_cmb_stream->addItem(QObject::tr("K0436_SubStream"), 1);
    ui.m_cmb_stream->setCurrentIndex(0);
}

void PageRecordServerConfig::InitDiskTable()
{
    BraskTables::SetUpDiskTable(ui.m_table_brask_disk, this, m_diskHeader, m_diskModel, m_diskDelegate);
}

void PageRecordServerConfig::InitChnTable()
{
    BraskTables::SetUpChannelTable(ui.m_table_channel, this, m_chnHeader, m_chnModel, m_chnDelegate);
}

// This is the one table without row actions, so InitConnections does not connect its action
// signal.
void PageRecordServerConfig::InitStreamTable()
{
    QTableView* view = ui.m_table_stream;
    m_streamHeader = SetUpHeader(view, {9}, BraskStreamModel::kColumnCount);
    m_streamModel = new BraskStreamModel(nullptr, this);
    SetUpView(view);
    m_streamDelegate = new BraskStreamDelegate(view, this);
    Install(view, m_streamDelegate, m_streamModel, {{0, 40}, {1, 50}, {2, 80}, {5, 80}, {7, 80}, {8, 120}});
}

void PageRecordServerConfig::InitDiskStatusTable()
{
    BraskTables::SetUpDiskStatusTable(ui.m_table_disk_status, this, m_diskStatusHeader, m_diskStatusModel,
                                      m_diskStatusDelegate);
}

void PageRecordServerConfig::InitBlockTable()
{
    QTableView* view = ui.m_table_block_status;
    m_blockHeader = SetUpHeader(view, {7}, BraskBlockModel::kColumnCount);
    m_blockModel = new BraskBlockModel(nullptr, this);
    SetUpView(view);
    m_blockDelegate = new BraskBlockDelegate(view, this);
    // The vector is static, so the address handed to ButtonsAt stays valid after this function
    // returns; it is built once and shared by every dialog.
    static std::vector<ActionInfo> buttons = BraskActionButtons::Make({"play.png"});
    m_blockDelegate->SetActionButtonRepo(ButtonsAt(7, &buttons));
    Install(view, m_blockDelegate, m_blockModel,
            {{0, 40}, {1, 60}, {2, 60}, {4, 120}, {5, 60}, {6, 60}, {8, 150}, {9, 150}, {10, 60}});
    view->hideColumn(7);
}

void PageRecordServerConfig::InitRecordFileTable()
{
    QTableView* view = ui.m_table_record_files;
    m_fileHeader = SetUpHeader(view, {8}, BraskRecordFileModel::kColumnCount);
    m_fileModel = new BraskRecordFileModel(nullptr, this);
    SetUpView(view);
    m_fileDelegate = new BraskRecordFileDelegate(view, this);
    // These buttons become action 0 (playback) and action 1 (download) in OnActionTriggered.
    static std::vector<ActionInfo> buttons = BraskActionButtons::Make({"play.png", "download.png"});
    m_fileDelegate->SetActionButtonRepo(ButtonsAt(8, &buttons));
    Install(view, m_fileDelegate, m_fileModel,
            {{0, 40}, {1, 50}, {2, 160}, {3, 160}, {4, 130}, {5, 100}, {6, 100}, {7, 80}, {8, 50}, {10, 300}});
}

void PageRecordServerConfig::InitConnections()
{
    // Registering the type lets QAbstractItemView* travel in queued signal connections.
    qRegisterMetaType<QAbstractItemView*>("QAbstractItemView*");
    connect(ui.m_button_format, &QPushButton::clicked, this, &PageRecordServerConfig::OnDiskFormat);
    connect(ui.m_button_refresh, &QPushButton::clicked, this, &PageRecordServerConfig::OnDiskRefresh);
    connect(ui.m_button_search, &QPushButton::clicked, this, &PageRecordServerConfig::OnRecordFileSearch);
    connect(ui.m_button_chn_refresh, &QPushButton::clicked, this, &PageRecordServerConfig::OnChnRefresh);
    connect(ui.m_btn_diskstatus_refresh, &QPushButton::clicked, this, &PageRecordServerConfig::OnDiskStatusRefresh);
    connect(ui.m_btn_block_refresh, &QPushButton::clicked, this, &PageRecordServerConfig::OnBlockRefresh);
    // One entry per table. Every entry connects check-state and header signals, and only entries
    // whose actions flag is set also connect the row-action signal.
    const struct {
        NeltaDelegate* delegate;
        INFRA::TableHeaderView* header;
        void (PageRecordServerConfig::*headerSlot)(bool);
        bool actions;
    } tables[] = {
        {m_diskDelegate, m_diskHeader, &PageRecordServerConfig::OnDiskHeaderCheckChange, true},
        {m_diskStatusDelegate, m_diskStatusHeader, &PageRecordServerConfig::OnDiskStatusHeaderCheckChange, true},
        {m_chnDelegate, m_chnHeader, &PageRecordServerConfig::OnChnHeaderCheckChange, true},
        {m_streamDelegate, m_streamHeader, &PageRecordServerConfig::OnStreamHeaderCheckChange, false},
        {m_blockDelegate, m_blockHeader, &PageRecordServerConfig::OnBlockHeaderCheckChange, true},
        {m_fileDelegate, m_fileHeader, &PageRecordServerConfig::OnFileHeaderCheckChange, true},
    };
    for (const auto& t : tables) {
        if (t.actions)
            connect(t.delegate, &NeltaDelegate::SignalActionTriggered, this,
                    &PageRecordServerConfig::OnActionTriggered);
        connect(t.delegate, &NeltaDelegate::SignalItemCheckStateChange, this,
                &PageRecordServerConfig::OnItemCheckStateChange);
        connect(t.header, &INFRA::TableHeaderView::checkStausChange, this, t.headerSlot);
    }
}

// A single disk query fills both the disk model and the disk-status model.
void PageRecordServerConfig::RefreshDiskInfo()
{
    CLxString url;
    if (GetDeviceUrl(&url) != 0)
        return;
    RefreshDisks(url.GetBuffer(), m_diskModel, m_diskStatusModel);
}

void PageRecordServerConfig::RefreshChnInfo()
{
    CLxString url;
    if (!m_chnModel || GetDeviceUrl(&url) != 0)
        return;
    RefreshChannels(url.GetBuffer(), m_chnModel);
}

void PageRecordServerConfig::RefreshCuidList()
{
    CLxString url;
    if (GetDeviceUrl(&url) != 0)
        return;
    RefreshCuids(url.GetBuffer(), ui.m_cmb_cuid);
}

// The fetched channel list only signals success. Column 5 of the channel model is then redrawn,
// and the list is released.
void PageRecordServerConfig::RefreshChnBitRate()
{
    CLxString url;
    if (!m_chnModel || GetDeviceUrl(&url) != 0)
        return;
    INeltaList* list = nullptr;
    LxSRGetChanInfo(url.GetBuffer(), 0, &list, kWaitMs);
    if (!list)
        return;
    m_chnModel->RefreshColume(5);
    list->Release();
}

// The row is remembered only when ShowStreams succeeds, so OnChnRefresh can show the same channel
// again.
void PageRecordServerConfig::ShowChannelStreams(int row)
{
    if (!m_chnModel)
        return;
    if (ShowStreams(dynamic_cast<IDalixChanInfo*>(m_chnModel->GetRowData(row)), m_streamModel, ui.m_lbl_stream_status))
        m_streamRow = row;
}

// Rows that are not disk records are ignored. Otherwise the disk state is copied into a modal
// status dialog.
void PageRecordServerConfig::ShowDiskState(INeltaData* record)
{
    auto* disk = dynamic_cast<IDalixDiskInfo*>(record);
    if (!disk)
        return;
    PageRecordServerDiskStatus dialog(this);
    dialog.m_diskState = disk->GetInfo().GetState();
    dialog.ShowDiskState();
    dialog.exec(INFRA::ShowModal(2));
}

void PageRecordServerConfig::ShowDiskStatus(int row)
{
    if (m_diskModel)
        ShowDiskState(m_diskModel->GetRowData(row));
}

void PageRecordServerConfig::ShowStatusTableDiskStatus(int row)
{
    if (m_diskStatusModel)
        ShowDiskState(m_diskStatusModel->GetRowData(row));
}

// Hands the operation and its argument to BusyLoading, then connects its returned signal to done,
// which receives the int result. The operation owns arg.
void PageRecordServerConfig::RunBusy(int (PageRecordServerConfig::*operation)(void*), void* arg,
                                     void (PageRecordServerConfig::*done)(int))
{
    INFRA::BusyLoading* busy = INFRA::BusyLoading::animate(this, this, operation, arg);
    connect(busy, &INFRA::BusyLoading::returned, this, done);
}

// The row is boxed in a new int for RunBusy's void* argument, and the operation deletes it. Disk
// table: action 0 formats after confirmation and 1 shows status. Channel table: 0 shows streams.
// Disk-status table: 0 queries blocks and 1 shows status. File table: 0 plays back and 1
// downloads.
void PageRecordServerConfig::OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action)
{
    const int row = index.row();
    if (view == ui.m_table_brask_disk) {
        if (action == 0) {
            if (INFRA::MessageBox::Warning(this, QObject::tr("K4777_DiskFormat"), QObject::tr("K4778_DiskFormatInfo"),
                                           kButtonsYesNo) == INFRA::MessageBox::No)
                return;
            RunBusy(&PageRecordServerConfig::FormatDiskRow, new int(row), &PageRecordServerConfig::OnFormatReturn);
        } else if (action == 1) {
            ShowDiskStatus(row);
        }
    } else if (view == ui.m_table_channel) {
        if (action == 0)
            ShowChannelStreams(row);
    } else if (view == ui.m_table_disk_status) {
        if (action == 0)
            RunBusy(&PageRecordServerConfig::QueryBlockInfo, new int(row),
                    &PageRecordServerConfig::OnGetBlockInfoReturn);
        else if (action == 1)
            ShowStatusTableDiskStatus(row);
    } else if (view == ui.m_table_record_files) {
        if (action == 0)
            OnPlayback(row);
        else if (action == 1)
            OnDownload(row);
    }
}

// Formats one disk by ID with access 0 and releases any answer. The request is released on every
// path, including when no URL is available. It does not refresh; its callers do.
void PageRecordServerConfig::FormatDisk(int row)
{
    INeltaData* disk = m_diskModel ? m_diskModel->GetRowData(row) : nullptr;
    if (!disk)
        return;
    IDalixDiskFormat* request = IDalixDiskFormat::CreateObject();
    request->SetID(disk->GetID());
    request->SetAccess(0);
    CLxString url;
    if (GetDeviceUrl(&url) == 0) {
        INeltaData* answer = nullptr;
        LxSRFormatDisk(url.GetBuffer(), request, &answer, kWaitMs);
        if (answer)
            answer->Release();
    }
    request->Release();
}

// Frees the boxed row, then reloads disk info so the tables show the formatted state.
int PageRecordServerConfig::FormatDiskRow(void* arg)
{
    int* box = static_cast<int*>(arg);
    if (box) {
        FormatDisk(*box);
        delete box;
    }
    RefreshDiskInfo();
    return 0;
}

// A row counts as checked when column 0 reports true for RowCheckRole.
QList<int> PageRecordServerConfig::CheckedDiskRows() const
{
    QList<int> rows;
    if (!m_diskModel)
        return rows;
    for (int row = 0; row < m_diskModel->GetRowCount(); ++row) {
        if (m_diskModel->data(m_diskModel->index(row, 0), NeltaDataModel::RowCheckRole).toBool())
            rows << row;
    }
    return rows;
}

// Recomputes the checked rows at run time, so the argument is unused and is passed as nullptr.
int PageRecordServerConfig::FormatCheckedDisks(void*)
{
    const QList<int> rows = CheckedDiskRows();
    if (rows.isEmpty())
        return 0;
    for (int row : rows)
        FormatDisk(row);
    RefreshDiskInfo();
    return 0;
}

void PageRecordServerConfig::OnDiskFormat()
{
    // Tests for checked disks before asking for confirmation, so an empty selection never reaches
    // the warning box.
    if (CheckedDiskRows().isEmpty()) {
        INFRA::MessageBox::Information(this, QObject::tr("K4777_DiskFormat"), QObject::tr("K6948_SelectDisk"),
                                       INFRA::MessageBox::Ok);
        return;
    }
    if (INFRA::MessageBox::Warning(this, QObject::tr("K4777_DiskFormat"), QObject::tr("K4778_DiskFormatInfo"),
                                   kButtonsYesNo) == INFRA::MessageBox::No)
        return;
    RunBusy(&PageRecordServerConfig::FormatCheckedDisks, nullptr, &PageRecordServerConfig::OnFormatReturn);
}

// The cuid list is reloaded together with the disks after formatting.
void PageRecordServerConfig::OnFormatReturn(int)
{
    RefreshDiskInfo();
    RefreshCuidList();
}

// The box is freed and the block list emptied before any check, so an early -1 leaks nothing. On
// success m_blockRow records the row for OnBlockRefresh.
int PageRecordServerConfig::QueryBlockInfo(void* arg)
{
    if (!arg)
        return -1;
    int* box = static_cast<int*>(arg);
    const int row = *box;
    delete box;
    m_blockList->RemoveAll();
    if (!m_blockModel || !m_diskStatusModel)
        return -1;
    INeltaData* disk = m_diskStatusModel->GetRowData(row);
    if (!disk)
        return -1;
    CLxString url;
    if (GetDeviceUrl(&url) != 0)
        return -1;
    // Writes straight into the member list, which OnGetBlockInfoReturn then loads into the model.
    LxSRGetBlockInfo(url.GetBuffer(), disk->GetID(), 0, &m_blockList, kWaitMs);
    ui.m_lbl_block_status->setText(QObject::tr("K3711_DiskNo") + QStringLiteral(" : %1").arg(disk->GetID()));
    m_blockRow = row;
    return 0;
}

// On any nonzero code the block table is left as it was. Otherwise it is cleared and refilled from
// m_blockList.
void PageRecordServerConfig::OnGetBlockInfoReturn(int code)
{
    if (code != 0 || !m_blockModel)
        return;
    m_blockModel->Clear(true);
    m_blockModel->SetupModelData(m_blockList);
}

// Repeats the last block query, but only once m_blockRow is non-negative, which QueryBlockInfo
// sets on success.
void PageRecordServerConfig::OnBlockRefresh()
{
    if (m_blockRow >= 0)
        RunBusy(&PageRecordServerConfig::QueryBlockInfo, new int(m_blockRow),
                &PageRecordServerConfig::OnGetBlockInfoReturn);
}

// Only the disk table drives its header's tri-state. With 5 rows, 5 checked gives Checked, 2 gives
// PartiallyChecked, and 0 gives Unchecked; an empty table also gives Unchecked.
void PageRecordServerConfig::OnItemCheckStateChange(QAbstractItemView* table, QModelIndex)
{
    if (table != ui.m_table_brask_disk || !m_diskModel)
        return;
    const int checked = m_diskModel->GetDetailCheckedCount();
    const int rows = m_diskModel->rowCount();
    if (checked > 0 && checked == rows)
        m_diskHeader->setChecked(Qt::Checked);
    else if (checked > 0)
        m_diskHeader->setChecked(Qt::PartiallyChecked);
    else
        m_diskHeader->setChecked(Qt::Unchecked);
}

void PageRecordServerConfig::OnTimer() {}
void PageRecordServerConfig::OnChnExport() {}
void PageRecordServerConfig::OnDiskStatusExport() {}
void PageRecordServerConfig::OnBlockExport() {}

void PageRecordServerConfig::OnDiskRefresh()
{
    RefreshDiskInfo();
}

// Shares RefreshDiskInfo because the disk-status model is filled by the same query.
void PageRecordServerConfig::OnDiskStatusRefresh()
{
    RefreshDiskInfo();
}

// Also reloads the cuid list and, if a channel's streams were shown, shows them again.
void PageRecordServerConfig::OnChnRefresh()
{
    RefreshChnInfo();
    RefreshCuidList();
    if (m_streamRow >= 0)
        ShowChannelStreams(m_streamRow);
}

// Each header slot dereferences its model without a check; the models exist because
// InitConnections runs only after InitPage has built them.
void PageRecordServerConfig::OnDiskHeaderCheckChange(bool check)
{
    m_diskModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnChnHeaderCheckChange(bool check)
{
    m_chnModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnStreamHeaderCheckChange(bool check)
{
    m_streamModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnDiskStatusHeaderCheckChange(bool check)
{
    m_diskStatusModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnBlockHeaderCheckChange(bool check)
{
    m_blockModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnFileHeaderCheckChange(bool check)
{
    m_fileModel->SetAllItemCheckState(check);
}
