/*
 * Builds the management console window, its page controllers, frame and tray icon, and relays
 * server events as signals. The constructor runs InitPages, which must create the frame before
 * CreateTrayIcon uses it, and defers the configuration page's server start until after the first
 * paint. Page controllers are parentless, kept in m_pages by index and deleted by the destructor.
 * Exiting hides the window and tray, tears down the watchdog and hands a shared copy of the server
 * state to a worker that stops the server.
 */
#include "NeltaServer.h"

#include "ConsoleShell.h"
#include "LxSServer.h"
#include "NeltaInfraAPI.h"
#include "NeltaServerPages.h"
#include "PgConfig.h"
#include "PgMaintain.h"
#include "ServerUtility.h"
#include "ui_NeltaServer.h"

#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace
{

constexpr int kPageConfig = 0;
constexpr int kPageMaintain = 1;
constexpr int kPageLog = 2;

ConsoleLanguageSetting LanguageSetting()
{
    return ConsoleLanguageSetting::ManagementServer(
        [](const QString& name) { return ServerUtility::Instance()->LoadLanguage(name); });
}

} // namespace

NeltaServer::NeltaServer(QWidget* parent) : QWidget(parent), CLxObject(), ui(new Ui::NeltaServer)
{
    m_currentPage = 0;
    m_exitAsking = false;
    ui->setupUi(this);
    // The form makes the window application-modal; as the only window it has nothing to be modal to, and
    // it would block the tray icon, whose menu then does not open while the window shows.
    setWindowModality(Qt::NonModal);
    resize(800, 500);
    ui->tabWidget->removeTab(1);
    InitPages();
    StartInTray(this);
    // Starting the server takes its time: the window is on screen first.
    AfterFirstPaint(this, [this] {
        if (auto* config = static_cast<PgConfig*>(Page(kPageConfig)))
            config->StartAtLaunch();
        // Set after StartAtLaunch has returned, and set even when no configuration page exists;
        // ServerStartRan reports it.
        m_serverStartRan = true;
    });
}

NeltaServer::~NeltaServer()
{
    // The pages have no Qt parent, so they are deleted here by hand.
    for (auto& entry : m_pages)
        delete entry.second;
    m_pages.clear();
    delete ui;
}

NeltaServerPages* NeltaServer::Page(int index) const
{
    auto it = m_pages.find(index);
    // An unknown index gives nullptr, and every caller tests for it.
    return it == m_pages.end() ? nullptr : it->second;
}

void NeltaServer::InitPages()
{
    ServerUtility::Instance()->InitLanguage();
    // The frame must exist before the close button is wired and before CreateTrayIcon asks it for
    // the tray.
    m_frame = new ConsoleFrame(this, ui->titleWidget);
    m_frame->HandleClose(ui->BtnClose, [this] { ExitApp(); });
    CreateTrayIcon();
    ::InitLanguageList(ui->CbLanguage, LanguageSetting(), this);
    ui->CbLanguage->setView(new QListView(ui->CbLanguage));
    ui->m_list_menu->setFixedWidth(200);
    ui->m_list_menu->setDragEnabled(false);

    auto* config = new PgConfig(kPageConfig, this);
    auto* maintain = new PgMaintain(kPageMaintain, this);
    auto* log = new PgLog(kPageLog, this);
    // The log page is refreshed now, so its buttons match the server's running state from the
    // start.
    log->Refresh();
    m_pages.clear();
    m_pages[kPageConfig] = config;
    m_pages[kPageMaintain] = maintain;
    m_pages[kPageLog] = log;

    connect(ui->m_list_menu, &QListWidget::currentRowChanged, this, &NeltaServer::OnSwitchPage);
    ui->BtnMinimize->setFixedSize(16, 16);
    ui->BtnClose->setFixedSize(16, 16);
    ui->BtnMinimize->setToolTip(QObject::tr("K0072_Str_MinWindow"));
    ui->BtnMinimize->setToolTipDuration(10000);
    connect(ui->BtnMinimize, &QPushButton::clicked, this, &NeltaServer::OnBtnMinimizeClicked);
    // Emitting row 0 shows the first page; since m_currentPage is already 0, no page gets
    // OnPageLeave.
    emit ui->m_list_menu->currentRowChanged(0);
    // Nor can a key (End, Ctrl+End) reach the entry the menu does not show.
    ui->m_list_menu->item(kPageLog)->setHidden(true);
    ui->m_list_menu->item(kPageLog)->setFlags(Qt::NoItemFlags);
    // The same labels now as after any language change.
    RetranslateTexts();
}

void NeltaServer::CreateTrayIcon()
{
    m_actShow = new QAction(this);
    connect(m_actShow, &QAction::triggered, this, &QWidget::showNormal);
    m_actExit = new QAction(this);
    connect(m_actExit, &QAction::triggered, this, &NeltaServer::ExitApp);
    QIcon icon(QStringLiteral(":res/neltaserver/image/ServerIcon.ico"));
    // An icon file that yields no sizes falls back to a standard computer icon.
    if (icon.availableSizes().isEmpty())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    m_trayIcon = m_frame->CreateTray(icon, ServerUtility::Instance()->GetCustomString(QStringLiteral("NeltaServer")),
                                     m_actShow, m_actExit);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &NeltaServer::IconActivated);
}

void NeltaServer::ShowTrayMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms)
{
    m_frame->ShowMessage(title, text, icon, ms);
}

void NeltaServer::OnServerStarted()
{
    // After a failed first start the client table was never set up; a later start does it.
    NeltaServerPages* maintain = Page(kPageMaintain);
    if (maintain && !m_state->clientTablesReady)
        maintain->Refresh();
}

void NeltaServer::OnServerStopped()
{
    if (NeltaServerPages* maintain = Page(kPageMaintain))
        maintain->Refresh();
}

void NeltaServer::IconActivated(QSystemTrayIcon::ActivationReason reason)
{
    ActivateFromTray(this, reason);
}

void NeltaServer::OnBtnMinimizeClicked()
{
    HideToTray(this);
}

void NeltaServer::OnSwitchPage(int index)
{
    // Only a real change notifies the page being left; reselecting the same row just resets the
    // stack index.
    if (index != m_currentPage) {
        if (NeltaServerPages* page = Page(m_currentPage))
            page->OnPageLeave();
    }
    m_currentPage = index;
    ui->stackedWidget->setCurrentIndex(index);
}

void NeltaServer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts the form's own texts back, so the labels set in code and the
        // configuration page's state texts must be redone after it.
        ui->retranslateUi(this);
        RetranslateTexts();
        if (auto* config = static_cast<PgConfig*>(Page(kPageConfig)))
            config->RestoreStateTexts();
    }
}

void NeltaServer::RetranslateTexts()
{
    // The null checks cover a call made before CreateTrayIcon has created the actions.
    if (m_actShow)
        m_actShow->setText(QObject::tr("K3740_Config"));
    if (m_actExit)
        m_actExit->setText(QObject::tr("K3740_Exit"));
    const QString sep = QStringLiteral(" : ");
    ui->LbServer->setText(QObject::tr("K4521_LbServer") + sep);
    ui->m_LblPort_3->setText(QObject::tr("K4525_LbCetification") + sep);
    ui->m_LblPort_7->setText(QObject::tr("K4527_LbPortNum") + sep);
    ui->label_2->setText(QObject::tr("K0403_IPAddress") + sep);
    ui->label_4->setText(QObject::tr("K4512_LbPort") + sep);
    ui->label->setText(QObject::tr("K4510_LbTime") + sep);
    ui->tabWidget->setTabToolTip(0, QObject::tr("K4551_TbClient"));
}

void NeltaServer::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing the PE_Widget primitive lets a style sheet background apply to this plain QWidget
    // subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

int NeltaServer::OnServerEvent(NeltaServer* window, unsigned code, void* payload)
{
    switch (code) {
    case kLxSEventLog:
        // A null log payload is ignored; any code other than log and users returns -1.
        if (payload)
            emit window->SignalServerLog(QString::fromUtf8(static_cast<CLxString*>(payload)->GetBuffer()));
        return 0;
    case kLxSEventUsers:
        emit window->SignalServerUser();
        return 0;
    default:
        return -1;
    }
}

void NeltaServer::ExitApp()
{
    if (!AskExit(this, m_exitAsking, QObject::tr("K4604_LbWarning"), QObject::tr("K4515_LogoutInfo"),
                 ExitConfirm::OnlyYes))
        return;
    // If AskExit says no, nothing changes. Otherwise the window and tray icon go first, and the
    // watchdog is torn down so it does not bring the process back.
    hide();
    ShowExitingNotice();
    if (m_trayIcon)
        m_trayIcon->hide();
    m_watcher.TearDown(QCoreApplication::applicationPid());
    // The lambda captures m_state by value, so the server state outlives the window while the
    // worker stops the server.
    StartExitWorker([state = m_state] { ServerShutdownThread(state); });
}

void NeltaServer::ServerShutdownThread(const std::shared_ptr<ServerState>& state)
{
    state->StopAndRelease();
}

void NeltaServer::OnCbLanguageChanged(const QString& curLanguage)
{
    SwitchLanguage(curLanguage, LanguageSetting());
}
