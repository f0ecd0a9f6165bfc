#pragma once

#include "DalixDiskNotices.h"
#include "Tovani.h"

#include <QElapsedTimer>
#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVector>
#include <QWidget>

class QAbstractItemView;
class QAction;
class QTimer;
class INeltaList;
class INeltaData;
class ConsoleFrame;
class RefusedValueNote;

namespace INFRA
{
class TableHeaderView;
}
class BraskDiskModel;
class BraskDiskDelegate;
class BraskChnModel;
class BraskChnDelegate;
class BraskStreamModel;
class BraskStreamDelegate;
class BraskDiskStatusModel;
class BraskDiskStatusDelegate;
class BraskBlockModel;
class BraskBlockDelegate;
class BraskRecordFileModel;
class BraskRecordFileDelegate;

namespace Ui
{
class DalixRecordServer;
}

// DalixServer's only window: starts the record server and its file system and shows disks, channels,
// streams, disk status, blocks and recorded files on five pages; lives in the tray.
class DalixRecordServer : public QWidget
{
    Q_OBJECT

public:
    explicit DalixRecordServer(QWidget* parent = nullptr);
    ~DalixRecordServer() override;

    int StartRecordServer();
    int StopRecordServer();

    Tovani& Watcher() { return m_watcher; }
    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }
    // The result of the last start of the record server (0 when it listens).
    int StartResult() const { return m_startResult; }
    quint16 Port() const { return m_port; }
    // The start of the recording file system and the engine, which follows the first paint, has run.
    bool ServiceStartRan() const { return m_serviceStartRan; }

public slots:
    void OnGetBlockInfoReturn(int code);
    void OnSearchReturn(int code);
    void OnExitApp();
    void OnMinimize();
    void OnChangeDalixPort();
    void OnAutoBoot();
    void OnMaximize();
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
    void OnSecurityFileImport();
    void OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason);
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);
    void OnItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void OnCbLanguageChanged(QString curLanguage);
    void OnDiskHeaderCheckChange(bool check);
    void OnChnHeaderCheckChange(bool check);
    void OnStreamHeaderCheckChange(bool check);
    void OnDiskStatusHeaderCheckChange(bool check);
    void OnBlockHeaderCheckChange(bool check);
    void OnFileHeaderCheckChange(bool check);
    void OnCbHDDFullChanged(int nType);

protected:
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitWindow();
    void StartService();
    void CreateTrayIcon();
    void InitPageList();
    void InitConnections();
    void RetranslateTexts();
    void InitHDDFullList();
    void InitStreamList();
    void ShowPort();
    void ShowTrayMessage(const char* titleKey, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms);
    // dalixconfig.ini could not be written: told with the reason.
    void ShowSaveFailure();
    void ShowOrHideToTray();

    void InitDiskTable();
    void InitChannelTable();
    void InitStreamTable();
    void InitDiskStatusTable();
    void InitBlockTable();
    void InitRecordFileTable();
    void SetAllHeaderLabels();

    void RefreshDiskInfo();
    // A notice for each disk that stopped taking recordings (full, write error) or takes them again, as the disk-status
    // and channel pages show them now: made again whenever either page is refilled.
    void NoticeDiskStates();
    // The streams the channel page shows recording.
    QSet<int> ShownRecording() const;
    // Whether the engine's streams record otherwise than the channel page shows; a quick look that does not wait.
    bool RecordingChanged() const;
    void RefreshChnInfo();
    void RefreshCUIDInfo();
    void ShowChnStreams(int row);
    void ShowDiskStatus(QAbstractItemView* view, int row);
    void RunBusy(int (DalixRecordServer::*operation)(void*), void* argument, void (DalixRecordServer::*done)(int));
    void OnFormatReturn(int code);
    // Queries the blocks of the disk whose number a heap unsigned holds, which it deletes. The disk, not its row, is
    // handed over: a disk refresh between the click and the query may show the disks in another order.
    int QueryBlockInfo(void* argument);
    // The disk-status row that shows this disk, or -1.
    int DiskStatusRow(unsigned diskId) const;
    // The disk number a disk-status row shows, or 0.
    unsigned DiskStatusId(int row) const;
    // The blocks of the last block query read again at once, without the busy overlay.
    void RefreshShownBlocks();
    int SearchRecordFiles(void* argument);
    // Formats the disks of a heap QVector<unsigned> of disk numbers, which it deletes.
    int FormatCheckedDisks(void* argument);
    int FormatDisk(unsigned id);
    QVector<unsigned> CheckedDiskIds() const;
    bool ConfirmFormat(const QVector<unsigned>& ids);
    void FormatAfterConfirm(const QVector<unsigned>& ids);
    void StopRefreshTimers();
    // Sets up and starts the recording file system with the stored disk-full policy; false without one.
    bool StartFileSystem();

    Ui::DalixRecordServer* ui;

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

    // The disk of the last block query (0: none yet); a disk refresh may show it on another row.
    unsigned m_blockDiskId = 0;
    int m_chnRow = -1;
    QTimer* m_runTimer = nullptr;
    qint64 m_runTicks = 0;
    QSystemTrayIcon* m_trayIcon = nullptr;
    INeltaList* m_fileRows = nullptr;
    INeltaList* m_blockRows = nullptr;
    quint16 m_port = 0;
    int m_chnTimerId = 0;
    int m_diskTimerId = 0;
    int m_chnCountdown = 15;
    int m_diskCountdown = 15;
    // The engine's count of disk state changes last seen, and the notices told of the disks.
    unsigned m_diskStateChanges = 0;
    DalixDiskNotices m_diskNotices;
    QElapsedTimer m_clock;
    QAction* m_actConfig = nullptr;
    QAction* m_actExit = nullptr;
    ConsoleFrame* m_frame = nullptr;
    RefusedValueNote* m_portNote = nullptr;
    Tovani m_watcher;
    bool m_exiting = false;

    int m_startResult = 0;
    bool m_serviceStartRan = false;
    // The engine's error of the last search or block query, 0 when it had none.
    int m_searchError = 0;
    int m_blockError = 0;
};
