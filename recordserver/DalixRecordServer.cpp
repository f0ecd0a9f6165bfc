/*
 * The record-server console window. After its first paint it starts the file system with the
 * stored disk-full policy and the record engine on the stored port, reports each outcome in the
 * tray, and then reads its pages. It owns the models and delegates of six tables: disks, channels,
 * streams, disk status, blocks and record files. Two one-second timers drive refreshes. The disk
 * timer refreshes disks, channels and blocks at once when the disk state or recording changes, and
 * otherwise refreshes the disks every kRefreshTicks ticks; the channel timer refreshes channels
 * every kRefreshTicks ticks. Port and policy changes are saved through DalixSettings, and a failed
 * save is shown in the tray.
 */
#include "DalixRecordServer.h"
#include "ui_DalixRecordServer.h"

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
#include "ConsoleShell.h"
#include "DalixSettings.h"
#include "LxFS.h"
#include "LxSRecord.h"
#include "LxSysWriteFailure.h"
#include "NeltaCore.h"
#include "NeltaInfraAPI.h"
#include "TableHeaderView.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace
{
// Ticks of the one-second refresh timers between periodic refreshes, so 15 seconds.
constexpr int kRefreshTicks = 15;
// How long tray messages stay up, in milliseconds, for information and for errors.
constexpr int kInfoMessageMs = 10000;
constexpr int kErrorMessageMs = 20000;

// A calendar takes its time to build and sits on a page seldom opened: each search date gets its own when
// the operator first presses on it, before the date edit would pop it up.
class CalendarOnDemand : public QObject
{
public:
    // Parented to the edit, so it goes with it if the edit is never pressed.
    explicit CalendarOnDemand(QDateTimeEdit* edit) : QObject(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* edit = static_cast<QDateTimeEdit*>(watched);
            // The filter is removed and the object deleted, so each edit builds its calendar once;
            // returning false lets the same press go on to open it.
            edit->removeEventFilter(this);
            edit->setCalendarWidget(MakeCalendar(edit));
            deleteLater();
        }
        return false;
    }

private:
    static QCalendarWidget* MakeCalendar(QWidget* parent)
    {
        QCalendarWidget* calendar = new QCalendarWidget(parent);
        // The month button loses its arrow and menu indicator, and its menu opens on press.
        for (QToolButton* button : calendar->findChildren<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
            button->setArrowType(Qt::NoArrow);
            button->setStyleSheet(QStringLiteral("::menu-indicator{ image: none;}"));
            button->setPopupMode(QToolButton::InstantPopup);
        }
        return calendar;
    }
};
} // namespace

DalixRecordServer::DalixRecordServer(QWidget* parent)
    : QWidget(parent, Qt::WindowMinMaxButtonsHint), ui(new Ui::DalixRecordServer)
{
    ui->setupUi(this);
    // The clock whose elapsed time the disk notices are given.
    m_clock.start();
    setObjectName(QStringLiteral("DalixRecordServer"));
    setMinimumSize(1024, 600);
    ui->m_button_edit->hide();
    ui->m_edit_port->setEnabled(false);
    ui->m_listWidget->setFixedWidth(200);

    InitWindow();

    // Two timers with their own ids, told apart in timerEvent; each waits kRefreshTicks ticks
    // before its first periodic refresh.
    m_chnTimerId = startTimer(1000, Qt::CoarseTimer);
    m_diskTimerId = startTimer(1000, Qt::CoarseTimer);
    m_chnCountdown = kRefreshTicks;
    m_diskCountdown = kRefreshTicks;
    // Released in the destructor.
    m_fileRows = INeltaList::CreateObject();
    m_blockRows = INeltaList::CreateObject();
    setWindowIcon(QIcon(QStringLiteral(":res/neltarecord/image/Dalix.ico")));
}

DalixRecordServer::~DalixRecordServer()
{
    // The timers go first, so no refresh runs into a window being taken apart.
    StopRefreshTimers();
    // The views go first, taking their header views with them, so none paints with a model or
    // delegate that is already gone.
    delete ui->pageWidget;
    // The views deleted those headers.
    m_diskHeader = m_chnHeader = m_streamHeader = m_diskStatusHeader = m_blockHeader = m_fileHeader = nullptr;
    delete m_diskModel;
    delete m_diskDelegate;
    delete m_chnModel;
    delete m_chnDelegate;
    delete m_streamModel;
    delete m_streamDelegate;
    delete m_diskStatusModel;
    delete m_diskStatusDelegate;
    delete m_blockModel;
    delete m_blockDelegate;
    delete m_fileModel;
    delete m_fileDelegate;
    if (m_fileRows)
        m_fileRows->Release();
    if (m_blockRows)
        m_blockRows->Release();
    delete ui;
}

void DalixRecordServer::InitWindow()
{
    ui->LbLogo->setPixmap(QIcon(QStringLiteral(":res/neltarecord/image/Dalix.png")).pixmap(15, 15));
    NeltaUtility::InitLanguageByFile(QStringLiteral("dalixconfig.ini"));
    // The frame exists before CreateTrayIcon, which builds the tray through it.
    m_frame = new ConsoleFrame(this, ui->titleWidget, ui->BtnMaximize);
    m_frame->HandleClose(ui->BtnClose, [this] { OnExitApp(); });
    CreateTrayIcon();
    InitLanguageList(ui->CbLanguage, ConsoleLanguageSetting::RecordServer(), this);
    ui->CbLanguage->setView(new QListView(ui->CbLanguage));
    m_port = DalixSettings().ReadPort();
    InitHDDFullList();

    // Runs after CreateTrayIcon, since it renames the tray actions.
    RetranslateTexts();
    InitPageList();
    InitDiskTable();
    InitChannelTable();
    InitStreamTable();
    InitDiskStatusTable();
    InitBlockTable();
    InitRecordFileTable();
    // Runs after the tables, whose delegates and headers it wires.
    InitConnections();
    InitStreamList();

    const QString ip = GetLocalIP();
    ui->m_lbl_ipvalue->setText(ip);
    ui->m_lab_ipvalue1->setText(ip);
    ui->m_edit_port->setText(QString::number(m_port));
    // Ties the port edit to the label that shows a refused port.
    m_portNote = new RefusedValueNote(ui->m_edit_port, ui->m_lbl_port_refused, &RefusedValueNote::PortRefused);

    connect(ui->m_cbHDDFull, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbHDDFullChanged(int)));
    connect(ui->m_button_import, SIGNAL(clicked()), this, SLOT(OnSecurityFileImport()));

    m_runTimer = new QTimer(this);
    connect(m_runTimer, SIGNAL(timeout()), this, SLOT(OnTimer()));
    // Counts seconds for the run-time label, apart from the refresh timers.
    m_runTimer->start(1000);
    m_runTicks = 0;

    ui->BtnMinimize->setFixedSize(16, 16);
    ui->BtnMaximize->setFixedSize(16, 16);
    ui->BtnClose->setFixedSize(16, 16);
    connect(ui->BtnMinimize, SIGNAL(clicked()), this, SLOT(OnMinimize()));
    connect(ui->BtnMaximize, SIGNAL(clicked()), this, SLOT(OnMaximize()));
    connect(ui->m_button_edit, SIGNAL(clicked()), this, SLOT(OnChangeDalixPort()));
    connect(ui->m_check_autoboot, SIGNAL(clicked()), this, SLOT(OnAutoBoot()));
    // The box shows whether auto-run is set now.
    ui->m_check_autoboot->setChecked(NeltaUtility::AutoRunWithSystem());

    ShowOrHideToTray();
    // Reading the disks and starting the engine take their time: the window is on screen first.
    AfterFirstPaint(this, [this] { StartService(); });
}

void DalixRecordServer::StartService()
{
    // Without a file system the engine is not started and no page is read, but the icon still
    // shows and the start counts as run.
    if (!StartFileSystem()) {
        ShowTrayMessage(QT_TRANSLATE_NOOP("QObject", "K3745_Error"), QObject::tr("K3746_DalixFail"),
                        QSystemTrayIcon::Critical, kErrorMessageMs);
        m_trayIcon->show();
        m_serviceStartRan = true;
        return;
    }
    // Kept for ShowPort, which shows either the port or the failure.
    m_startResult = LxSRStart(m_port);
    if (m_startResult == 0) {
        ShowTrayMessage(QT_TRANSLATE_NOOP("QObject", "K3741_Msg"), QObject::tr("K3744_DalixStart"),
                        QSystemTrayIcon::Information, kInfoMessageMs);
    } else {
        NELTA_LOG(NELTA_DBG_ERROR, "LxSRStart(%u) failed: %d", unsigned(m_port), m_startResult);
        ShowTrayMessage(QT_TRANSLATE_NOOP("QObject", "K3745_Error"), QObject::tr("K3748_DalixStartFail").arg(m_port),
                        QSystemTrayIcon::Critical, kErrorMessageMs);
    }
    m_trayIcon->show();
    // The pages are read after the start, whether or not the engine started.
    RefreshDiskInfo();
    RefreshChnInfo();
    RefreshCUIDInfo();
    ShowPort();
    m_serviceStartRan = true;
}

void DalixRecordServer::ShowOrHideToTray()
{
    StartInTray(this);
}

void DalixRecordServer::CreateTrayIcon()
{
    m_actConfig = new QAction(QObject::tr("K3740_Config"), this);
    // Config brings the window back at normal size.
    connect(m_actConfig, SIGNAL(triggered()), this, SLOT(showNormal()));
    m_actExit = new QAction(QObject::tr("K3740_Exit"), this);
    connect(m_actExit, SIGNAL(triggered()), this, SLOT(OnExitApp()));
    m_trayIcon =
        m_frame->CreateTray(QIcon(QStringLiteral(":res/neltarecord/image/Dalix.ico")),
                            NeltaUtility::GetTrayName(QStringLiteral("RecorderServer")), m_actConfig, m_actExit);
    connect(m_trayIcon, SIGNAL(activated(QSystemTrayIcon::ActivationReason)), this,
            SLOT(OnSystemTrayActivate(QSystemTrayIcon::ActivationReason)));
}

void DalixRecordServer::ShowTrayMessage(const char* titleKey, const QString& text, QSystemTrayIcon::MessageIcon icon,
                                        int ms)
{
    // The title key is translated here; callers mark it with QT_TRANSLATE_NOOP so it is still
    // collected.
    m_frame->ShowMessage(QObject::tr(titleKey), text, icon, ms);
}

void DalixRecordServer::InitPageList()
{
    static const char* const icons[] = {"diskcfg.png", "chnmng.png", "diskstatus.png", "filesearch.png",
                                        "basiccfg.png"};
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("QObject", "K3719_DiskInit"), QT_TRANSLATE_NOOP("QObject", "K3720_ChnManage"),
        QT_TRANSLATE_NOOP("QObject", "K3713_DiskStatus"), QT_TRANSLATE_NOOP("QObject", "K3721_RecordSearch")};
    // Five icons but four texts, so the fifth row keeps its designer text; the bound also stops at
    // a shorter list.
    for (int row = 0; row < 5 && row < ui->m_listWidget->count(); ++row) {
        QListWidgetItem* item = ui->m_listWidget->item(row);
        item->setIcon(NeltaUtility::getIcon(QStringLiteral("remotecfg"), QString::fromLatin1(icons[row]), 30, 30));
        if (row < 4)
            item->setText(QObject::tr(texts[row]));
    }
    ui->m_listWidget->setCurrentRow(0);

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime earliest =
        QDateTime::fromString(QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (QDateTimeEdit* edit : {ui->m_dateTimeEdit_stime, ui->m_dateTimeEdit_etime}) {
        // The English locale and a fixed format show dates the same in every language.
        edit->setLocale(QLocale(QLocale::English));
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setMinimumDateTime(earliest);
        // The helper belongs to the edit and builds its calendar on the first press.
        new CalendarOnDemand(edit);
    }
    // Searching starts from ten days back to ten days ahead.
    ui->m_dateTimeEdit_stime->setDateTime(now.addDays(-10));
    ui->m_dateTimeEdit_etime->setDateTime(now.addDays(10));
}

void DalixRecordServer::InitConnections()
{
    connect(ui->m_button_format, SIGNAL(clicked()), this, SLOT(OnDiskFormat()));
    connect(ui->m_button_refresh, SIGNAL(clicked()), this, SLOT(OnDiskRefresh()));
    connect(ui->m_button_search, SIGNAL(clicked()), this, SLOT(OnRecordFileSearch()));
    connect(ui->m_button_chn_refresh, SIGNAL(clicked()), this, SLOT(OnChnRefresh()));
    connect(ui->m_btn_diskstatus_refresh, SIGNAL(clicked()), this, SLOT(OnDiskStatusRefresh()));
    connect(ui->m_btn_block_refresh, SIGNAL(clicked()), this, SLOT(OnBlockRefresh()));

    struct Wiring {
        QObject* delegate;
        QObject* header;
        const char* headerSlot;
        bool actions;
    };
    // Every table wires header and item check changes; all but the stream table also forward
    // delegate actions.
    const Wiring tables[] = {
        {m_diskDelegate, m_diskHeader, SLOT(OnDiskHeaderCheckChange(bool)), true},
        {m_diskStatusDelegate, m_diskStatusHeader, SLOT(OnDiskStatusHeaderCheckChange(bool)), true},
        {m_chnDelegate, m_chnHeader, SLOT(OnChnHeaderCheckChange(bool)), true},
        {m_streamDelegate, m_streamHeader, SLOT(OnStreamHeaderCheckChange(bool)), false},
        {m_blockDelegate, m_blockHeader, SLOT(OnBlockHeaderCheckChange(bool)), true},
        {m_fileDelegate, m_fileHeader, SLOT(OnFileHeaderCheckChange(bool)), true},
    };
    for (const Wiring& t : tables) {
        if (t.actions)
            connect(t.delegate, SIGNAL(SignalActionTriggered(QAbstractItemView*, const QModelIndex&, int)), this,
                    SLOT(OnActionTriggered(QAbstractItemView*, QModelIndex, int)));
        connect(t.header, SIGNAL(checkStausChange(bool)), this, t.headerSlot);
        connect(t.delegate, SIGNAL(SignalItemCheckStateChange(QAbstractItemView*, const QModelIndex&)), this,
                SLOT(OnItemCheckStateChange(QAbstractItemView*, QModelIndex)));
    }
}

void DalixRecordServer::RetranslateTexts()
{
    const QString colon = QStringLiteral(" : ");
    m_actConfig->setText(QObject::tr("K3740_Config"));
    m_actExit->setText(QObject::tr("K3740_Exit"));
    ui->m_button_format->setText(QObject::tr("K3718_Format"));
    ui->m_button_refresh->setText(QObject::tr("K0414_Refresh"));
    ui->m_lbl_chn_status->setText(QObject::tr("K3722_RecordChnList"));
    ui->m_button_chn_refresh->setText(QObject::tr("K0414_Refresh"));
    ui->m_lbl_diskstatus->setText(QObject::tr("K3713_DiskStatus"));
    ui->m_btn_diskstatus_refresh->setText(QObject::tr("K0414_Refresh"));
    ui->m_lbl_block_status->setText(QObject::tr("K3724_BlockStatus"));
    ui->m_btn_block_refresh->setText(QObject::tr("K0414_Refresh"));
    ui->m_lbl_starttime->setText(QObject::tr("K3703_StartTime") + colon);
    ui->m_lbl_endtime->setText(QObject::tr("K3704_EndTime") + colon);
    ui->m_lbl_streamtype->setText(QObject::tr("K0637_StreamType") + colon);
    ui->m_button_search->setText(QObject::tr("K0020_Search"));
    ui->m_lbl_tip->setText(QObject::tr("K3739_CUIDTip"));
    ui->m_lbl_ip->setText(QObject::tr("K0403_IPAddress") + colon);
    ui->m_lbl_port->setText(QObject::tr("K0405_PortNum") + colon);
    ui->m_lbl_runtime->setText(QObject::tr("K3747_RunTime") + colon);
    ui->m_lbl_ip1->setText(QObject::tr("K3776_LbIP") + colon);
    ui->m_lbl_edit_port->setText(QObject::tr("K3772_LbPortNum") + colon);
    ui->m_lbl_security->setText(QObject::tr("K3770_LbSecurity") + colon);
    ui->m_labelHDD->setText(QObject::tr("K6090_HDDFull") + colon);
    ui->BtnMaximize->setToolTip(QObject::tr("K0071_strMaximize"));
    ui->BtnMaximize->setToolTipDuration(10000);
    ui->BtnMinimize->setToolTip(QObject::tr("K0072_Str_MinWindow"));
    ui->BtnMinimize->setToolTipDuration(10000);

    // The lists are rebuilt in the new language, and the port and address are read afresh.
    InitHDDFullList();
    InitStreamList();
    m_port = DalixSettings().ReadPort();
    const QString ip = GetLocalIP();
    ui->m_lbl_ipvalue->setText(ip);
    ui->m_lab_ipvalue1->setText(ip);
    ShowPort();
    SetAllHeaderLabels();
}

void DalixRecordServer::ShowPort()
{
    ui->m_edit_port->setText(QString::number(m_port));
    // When the last start failed, the port label shows the failure text with the port.
    if (m_startResult == 0)
        ui->m_lbl_portvalue->setText(QString::number(m_port));
    else
        ui->m_lbl_portvalue->setText(QObject::tr("K3748_DalixStartFail").arg(m_port));
}

void DalixRecordServer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi restores the designer texts; RetranslateTexts then sets the rest over
        // them.
        ui->retranslateUi(this);
        RetranslateTexts();
    }
}

void DalixRecordServer::InitHDDFullList()
{
    const bool overwrite = DalixSettings().ReadHDDFull();
    // Refilling is not a choice of the operator: the file system keeps its policy.
    const QSignalBlocker blocker(ui->m_cbHDDFull);
    ui->m_cbHDDFull->clear();
    ui->m_cbHDDFull->addItem(QObject::tr("K3534_Stop"));
    ui->m_cbHDDFull->addItem(QObject::tr("K6107_Overwrite"));
    // Index 1 is overwrite and 0 is stop.
    ui->m_cbHDDFull->setCurrentIndex(overwrite ? 1 : 0);
}

void DalixRecordServer::OnCbHDDFullChanged(int nType)
{
    // A negative index, from an emptied list, changes nothing.
    if (nType < 0)
        return;
    ILxFileSystem* fs = nullptr;
    LxFSGetFileSystem(&fs);
    if (!fs)
        return;
    bool overwrite = nType != 0;
    // Any index but 0 means overwrite, and it is applied to the running file system before it is
    // stored.
    fs->SetDiskFullPolicy(&overwrite);
    fs->Release();
    // The policy holds until the console ends; the operator learns that the next start will not keep it.
    if (!DalixSettings().WriteHDDFull(overwrite))
        ShowSaveFailure();
}

void DalixRecordServer::ShowSaveFailure()
{
    const DalixSettings settings;
    // Both the log and the tray message name the settings file.
    NELTA_LOG(NELTA_DBG_ERROR, "cannot write %s", qUtf8Printable(settings.Path()));
    ShowTrayMessage(QT_TRANSLATE_NOOP("QObject", "K3745_Error"),
                    LxSys::WithWriteFailureAt(QObject::tr("K2357_SaveFailed"), settings.Path()),
                    QSystemTrayIcon::Critical, kErrorMessageMs);
}

void DalixRecordServer::InitStreamList()
{
    const int row = ui->m_cmb_stream->currentIndex();
    ui->m_cmb_stream->clear();
    ui->m_cmb_stream->addItem(QObject::tr("K0435_MainStream"), 0);
    ui->m_cmb_stream->addItem(QObject::tr("K0436_SubStream"), 1);
    // The chosen row survives retranslation; the first fill, at -1, selects the main stream.
    ui->m_cmb_stream->setCurrentIndex(row >= 0 ? row : 0);
}

void DalixRecordServer::OnChangeDalixPort()
{
    if (!m_portNote->Take(QString::number(m_port)))
        return;
    const quint16 port = RefusedValueNote::Port(ui->m_edit_port->text());
    // An unchanged port restarts nothing.
    if (port == m_port)
        return;
    // The server moves only once the file holds the new port, or the next start would use the old one.
    if (!DalixSettings().WritePort(port)) {
        ShowSaveFailure();
        return;
    }
    m_port = port;
    // The engine restarts on the new port, and ShowPort shows how that went.
    LxSRStop();
    m_startResult = LxSRStart(m_port);
    ShowPort();
}

void DalixRecordServer::OnAutoBoot()
{
    NeltaUtility::AutoRunWithSystem(ui->m_check_autoboot->isChecked());
}

void DalixRecordServer::OnMinimize()
{
    HideToTray(this);
}

void DalixRecordServer::OnMaximize()
{
    m_frame->ToggleMaximized();
}

void DalixRecordServer::OnTimer()
{
    ++m_runTicks;
    // Ticks times 1000 in 64 bits: 3600 ticks are 3 600 000 ms, an hour.
    ui->m_lbl_runtimevalue->setText(FormatDuration(quint64(m_runTicks) * 1000));
}

void DalixRecordServer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_diskTimerId) {
        // A disk that stops or resumes recording, and a stream that starts or stops, is shown within a second, not at
        // the next refresh. The disks are read first, then the channels and the block chart: no stream writes on a disk
        // said to be stopped, nor starts to before it takes recordings again, so no page says one records on it.
        const unsigned changes = LxSRGetDiskStateChanges();
        // A value unlike the last one seen, or a recording change, refreshes the pages at once.
        if (changes != m_diskStateChanges || RecordingChanged()) {
            m_diskStateChanges = changes;
            RefreshDiskInfo();
            RefreshChnInfo();
            if (m_chnRow >= 0)
                ShowChnStreams(m_chnRow);
            RefreshShownBlocks();
            // An immediate refresh restarts the 15-tick wait.
            m_diskCountdown = kRefreshTicks;
        } else if (--m_diskCountdown <= 0) {
            RefreshDiskInfo();
            m_diskCountdown = kRefreshTicks;
        } else if (m_diskNotices.ResumeDue(m_clock.elapsed())) {
            NoticeDiskStates();
        }
    } else if (event->timerId() == m_chnTimerId) {
        if (--m_chnCountdown <= 0) {
            RefreshChnInfo();
            RefreshCUIDInfo();
            if (m_chnRow >= 0)
                ShowChnStreams(m_chnRow);
            m_chnCountdown = kRefreshTicks;
        }
    }
    // Every timer event also reaches the base class.
    QWidget::timerEvent(event);
}

void DalixRecordServer::StopRefreshTimers()
{
    // An id of 0 marks a timer already killed.
    if (m_chnTimerId) {
        killTimer(m_chnTimerId);
        m_chnTimerId = 0;
    }
    if (m_diskTimerId) {
        killTimer(m_diskTimerId);
        m_diskTimerId = 0;
    }
}

bool DalixRecordServer::StartFileSystem()
{
    ILxFileSystem* fs = nullptr;
    LxFSGetFileSystem(&fs);
    if (!fs)
        return false;
    fs->SetupFirst(256);
    fs->SetupSecond(0);
    // The stored policy holds from the start, not only after the operator touches the list.
    bool overwrite = DalixSettings().ReadHDDFull();
    fs->SetDiskFullPolicy(&overwrite);
    // Started only after the policy is set.
    fs->Start();
    fs->Release();
    return true;
}

int DalixRecordServer::StartRecordServer()
{
    // Returns -1 when there is no file system; otherwise the engine's result, which is also kept
    // for ShowPort.
    if (!StartFileSystem())
        return -1;
    m_startResult = LxSRStart(m_port);
    return m_startResult;
}

int DalixRecordServer::StopRecordServer()
{
    // The engine stops before the file system. When the file system cannot be had, the engine is
    // already stopped and -1 is returned.
    LxSRStop();
    ILxFileSystem* fs = nullptr;
    LxFSGetFileSystem(&fs);
    if (!fs)
        return -1;
    fs->Stop();
    fs->Release();
    return 0;
}
