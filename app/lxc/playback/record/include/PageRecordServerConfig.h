// Built into DalixServer and tested, but no window opens it yet.
#pragma once

#include "FrameLessDialog.h"
#include "ui_PageRecordServerConfig.h"

#include <QModelIndex>

// Declared only by name, so this header needs no model or delegate headers; the pointers below are
// all the page holds of them.
class BraskBlockDelegate;
class BraskBlockModel;
class BraskChnDelegate;
class BraskChnModel;
class BraskDiskDelegate;
class BraskDiskModel;
class BraskDiskStatusDelegate;
class BraskDiskStatusModel;
class BraskRecordFileDelegate;
class BraskRecordFileModel;
class BraskStreamDelegate;
class BraskStreamModel;
class CLxString;
class DownLoadDialog;
class DownloadRecManager;
class INeltaData;
class INeltaList;
class QAbstractItemView;
class QTimer;

namespace INFRA
{
class TableHeaderView;
}

// Administers one record server of the client's device directory: its disks, disk states and blocks,
// channels and streams, and the recordings a search finds, which it plays and downloads.
// Use: construct, SetDevice, InitPage, show or exec.
class PageRecordServerConfig : public INFRA::FrameLessDialog
{
    Q_OBJECT

public:
    explicit PageRecordServerConfig(QWidget* parent = nullptr);
    ~PageRecordServerConfig() override;

    int SetDevice(INeltaData* device);
    void InitPage();
    int GetDeviceUrl(CLxString* url);
    // SearchRecordFiles, FormatDiskRow, FormatCheckedDisks and QueryBlockInfo have the int(void*)
    // shape that RunBusy takes as its operation.
    int SearchRecordFiles(void* arg);
    int FormatDiskRow(void* arg);
    int FormatCheckedDisks(void* arg);
    int QueryBlockInfo(void* arg);
    // The download queue the page's downloads go to: one for the process, made on first use.
    static DownLoadDialog* DownloadQueue();

    // Public, so code outside the class can reach the generated widgets.
    Ui::PageRecordServerConfig ui;

signals:
    // Its arguments match DownLoadDialog::slotDownloadStar. That slot ignores the device and
    // channel and shows the tasks not yet shown, fixing strDst and szKey as target and key for
    // those that had none.
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

public slots:
    // OnGetBlockInfoReturn, OnSearchReturn and OnFormatReturn have the void(int) shape that
    // RunBusy takes as its done step.
    void OnGetBlockInfoReturn(int code);
    void OnSearchReturn(int code);
    void OnTimer();
    void OnDiskFormat();
    void OnDiskRefresh();
    void OnRecordFileSearch();
    void OnChnRefresh();
    void OnChnExport();
    void OnDiskStatusRefresh();
    void OnDiskStatusExport();
    void OnBlockRefresh();
    void OnBlockExport();
    void OnPlayback(int row);
    void OnDownload(int row);
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);
    void OnItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    // One header check slot for each table that has a TableHeaderView below, taking that header's
    // new check state.
    void OnDiskHeaderCheckChange(bool check);
    void OnChnHeaderCheckChange(bool check);
    void OnStreamHeaderCheckChange(bool check);
    void OnDiskStatusHeaderCheckChange(bool check);
    void OnBlockHeaderCheckChange(bool check);
    void OnFileHeaderCheckChange(bool check);
    void OnFormatReturn(int code);

private:
    // How long a request to the record server may take.
    static constexpr unsigned kWaitMs = 5000;
    void InitPages();
    void InitDiskTable();
    void InitChnTable();
    void InitStreamTable();
    void InitDiskStatusTable();
    void InitBlockTable();
    void InitRecordFileTable();
    void InitConnections();
    void InitStreamCombo();
    void RefreshDiskInfo();
    void RefreshChnInfo();
    void RefreshCuidList();
    void RefreshChnBitRate();
    void ShowChannelStreams(int row);
    void ShowDiskStatus(int row);
    void ShowStatusTableDiskStatus(int row);
    void ShowDiskState(INeltaData* record);
    void FormatDisk(int row);
    QList<int> CheckedDiskRows() const;
    // Both member pointers admit only this class's own methods: operation of the int(void*) shape,
    // with arg as its argument, and done of the void(int) shape.
    void RunBusy(int (PageRecordServerConfig::*operation)(void*), void* arg, void (PageRecordServerConfig::*done)(int));

    // Six tables (disk, channel, stream, disk status, block and record file), each kept as a
    // header view, a model and a delegate; all start null.
    INFRA::TableHeaderView* m_diskHeader = nullptr;
    BraskDiskModel* m_diskModel = nullptr;
    BraskDiskDelegate* m_diskDelegate = nullptr;
    INFRA::TableHeaderView* m_chnHeader = nullptr;
    BraskChnModel* m_chnModel = nullptr;
    BraskChnDelegate* m_chnDelegate = nullptr;
    INFRA::TableHeaderView* m_streamHeader = nullptr;
    BraskStreamModel* m_streamModel = nullptr;
    BraskStreamDelegate* m_streamDelegate = nullptr;
    INFRA::TableHeaderView* m_diskStatusHeader = nullptr;
    BraskDiskStatusModel* m_diskStatusModel = nullptr;
    BraskDiskStatusDelegate* m_diskStatusDelegate = nullptr;
    INFRA::TableHeaderView* m_blockHeader = nullptr;
    BraskBlockModel* m_blockModel = nullptr;
    BraskBlockDelegate* m_blockDelegate = nullptr;
    INFRA::TableHeaderView* m_fileHeader = nullptr;
    BraskRecordFileModel* m_fileModel = nullptr;
    BraskRecordFileDelegate* m_fileDelegate = nullptr;
    INeltaData* m_device = nullptr;
    int m_blockRow = -1;
    int m_streamRow = -1;
    QTimer* m_timer = nullptr;
    INeltaList* m_fileList = nullptr;
    INeltaList* m_blockList = nullptr;
    // DownloadRecManager has a private constructor and a GetInstance, so this can point only at
    // the process-wide manager; it starts null.
    DownloadRecManager* m_downloadManager = nullptr;
};
