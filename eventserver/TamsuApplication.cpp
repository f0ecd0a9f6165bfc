/*
 * The event-server console window. It starts the event server after the first paint, keeps run
 * time, address and port on screen, and lists known and limit-refused devices. The library reports
 * through OnServerEvent, which turns events into signals so the window's slots do the work. On
 * exit the server handle and attached callback go to a worker, and the window keeps neither.
 */
#include "TamsuApplication.h"

#include "AutoPushButton.h"
#include "ComboBox.h"
#include "ConsoleShell.h"
#include "MessageBox.h"
#include "NeltaCore.h"
#include "NeltaUtility.h"
#include "NotifierManager.h"
#include "TamsuSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QIntValidator>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

#include <vector>

namespace
{
// How long, in milliseconds, the start notice stays up.
constexpr int InfoMs = 10000;

// Every field label is its translated key followed by " : ".
QString Label(const char* key)
{
    return QObject::tr(key) + QStringLiteral(" : ");
}
} // namespace

TamsuApplication::TamsuApplication(QWidget* parent) : QWidget(parent)
{
    // Created first, so the callback exists for the attach in StartAtLaunch and for the
    // destructor.
    m_callback = new ILxCallback(this, &TamsuApplication::OnServerEvent);
    form.setupUi(this);
    setObjectName(QStringLiteral("TamsuApplication"));
    SetupWindow();
    // Set before InitServer, which replaces it only with a valid stored port.
    m_port = DefaultPort;
    InitServer();
}

TamsuApplication::~TamsuApplication()
{
    // A save ends the loop without the exit sequence; keep late library events off this window.
    if (m_server && m_callback && m_attached)
        LxSDetachEventServer(m_server, m_callback, &ILxCallback::OnSignal);
    // After an exit hand-over m_callback is null and nothing is deleted here, since the worker
    // owns the callback then.
    delete m_callback;
}

QString TamsuApplication::SettingsPath() const
{
    return NeltaUtility::GetModuleFileInformations() + QLatin1Char('/') + QLatin1String(SettingsFile);
}

void TamsuApplication::SetupWindow()
{
    resize(800, 500);
    // The language is installed before the combo box and texts are built, so they come up in it.
    NeltaUtility::InitLanguageByFile(QLatin1String(SettingsFile));
    InitLanguageList(form.CbLanguage, ConsoleLanguageSetting::EventServer(), this);
    InitDeviceTable();
    // Runs before CreateTrayIcon, so the tray actions are still null here; RetranslateTexts checks
    // for that.
    RetranslateTexts();
    InitRefusalNotes();
    LoadConfig();

    form.CbLanguage->setView(new QListView(form.CbLanguage));
    form.m_listWidget->setFixedWidth(200);
    form.m_listWidget->setCurrentRow(0);

    auto* validator = new QIntValidator(INT_MIN, INT_MAX, this);
    form.m_editmaxdevnum->setValidator(validator);
    form.m_editmaxpicday->setValidator(validator);
    form.m_editmaxevtrows->setValidator(validator);

    form.BtnMinimize->setFixedSize(16, 16);
    form.BtnMaximize->setFixedSize(16, 16);
    form.BtnClose->setFixedSize(16, 16);
    connect(form.BtnMinimize, &QPushButton::clicked, this, &TamsuApplication::OnMinimize);
    connect(form.BtnMaximize, &QPushButton::clicked, this, &TamsuApplication::OnMaximize);

    connect(form.m_editmaxevtrows, &QLineEdit::editingFinished, this, &TamsuApplication::ClampMaxEventRows);
    connect(form.m_btnsave, &QPushButton::clicked, this, &TamsuApplication::SaveConfig);
    connect(form.m_btnrefresh, &QPushButton::clicked, this, &TamsuApplication::LoadConfig);
    connect(form.m_btnpathdbs, &QPushButton::clicked, this, &TamsuApplication::SelectPathDbs);
    connect(form.m_btnpathpic, &QPushButton::clicked, this, &TamsuApplication::SelectPathPic);
    connect(this, &TamsuApplication::SigServerLogin, this, &TamsuApplication::OnServerLogin);
    connect(this, &TamsuApplication::SigClientLogin, this, &TamsuApplication::OnClientLogin);
    connect(this, &TamsuApplication::SigDeviceLogin, this, &TamsuApplication::OnDeviceLogin);
    connect(this, &TamsuApplication::SigDeviceRefused, this, &TamsuApplication::OnDeviceRefused);
    connect(form.m_check_autoboot, &QCheckBox::clicked, this, &TamsuApplication::OnAutoBoot);

    form.m_check_autoboot->setChecked(NeltaUtility::AutoRunWithSystem());
    form.m_button_edit->hide();
    // The port is shown here but not edited.
    form.m_edit_port->setEnabled(false);
}

void TamsuApplication::InitServer()
{
    form.LbLogo->setPixmap(QPixmap(QStringLiteral(":res/neltaevent/image/Tamsu.png"))
                               .scaled(15, 15, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The frame has to exist before CreateTrayIcon, which asks it for the tray.
    m_frame = new ConsoleFrame(this, form.titleWidget, form.BtnMaximize);
    m_frame->HandleClose(form.BtnClose, [this] { OnExitApp(); });
    CreateTrayIcon();

    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    // An invalid stored port keeps DefaultPort on screen, and StartAtLaunch then does not start
    // the server.
    const TamsuPortValue port = TamsuSettings::ReadPort(settings);
    if (port.valid)
        m_port = port.port;

    form.m_lab_ipvalue1->setText(GetLocalIP());
    form.m_edit_port->setText(QString::number(m_port));
    connect(form.m_button_import, &QPushButton::clicked, this, &TamsuApplication::OnSecurityFileImport);
    connect(form.m_button_edit, &QPushButton::clicked, this, &TamsuApplication::OnEditPort);

    m_runTimer = new QTimer(this);
    connect(m_runTimer, &QTimer::timeout, this, &TamsuApplication::OnTimer);
    // Ticks once a second; OnTimer counts the ticks as the run time.
    m_runTimer->start(1000);
    m_runTicks = 0;

    StartInTray(this);
    // Starting the event server takes its time: the window is on screen first.
    AfterFirstPaint(this, [this, valid = port.valid] { StartAtLaunch(valid); });
}

void TamsuApplication::StartAtLaunch(bool portValid)
{
    if (portValid)
        StartServer();
    else
        NELTA_LOG(NELTA_DBG_ERROR, "the port in %s is not a port number", SettingsFile);

    // The message says what really happened.
    if (m_server)
        ShowTrayMessage(QObject::tr("K3741_Msg"), QObject::tr("K5028_TamsuStart"), QSystemTrayIcon::Information,
                        InfoMs);
    else
        ShowTrayMessage(QObject::tr("K3745_Error"), QObject::tr("K5029_TamsuStartFail"), QSystemTrayIcon::Critical,
                        ErrorMs);
    // Attaches only with a running server. m_attached records whether the attach succeeded, and
    // only then do the destructor and the exit detach.
    if (m_server)
        m_attached = LxSAttachEventServer(m_server, m_callback, &ILxCallback::OnSignal) == LXSE_OK;
    // The table, and the devices refused before the console listened.
    OnDeviceRefused();
    // Set last, after the table is filled and the notice shown.
    m_serverStartRan = true;
}

void TamsuApplication::CreateTrayIcon()
{
    m_actConfig = new QAction(QObject::tr("K3740_Config"), this);
    connect(m_actConfig, &QAction::triggered, this, &QWidget::showNormal);
    m_actExit = new QAction(QObject::tr("K3740_Exit"), this);
    connect(m_actExit, &QAction::triggered, this, &TamsuApplication::OnExitApp);
    m_trayIcon = m_frame->CreateTray(QIcon(QStringLiteral(":res/neltaevent/image/Tamsu.ico")),
                                     NeltaUtility::GetTrayName(QStringLiteral("EventServer")), m_actConfig, m_actExit);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TamsuApplication::OnSystemTrayActivate);
}

void TamsuApplication::ShowTrayMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon,
                                       int ms)
{
    m_frame->ShowMessage(title, text, icon, ms);
}

int TamsuApplication::OnServerEvent(void* context, unsigned code, void*, void* param1, void*)
{
    auto* window = static_cast<TamsuApplication*>(context);
    // Each event becomes a signal rather than a direct call, so a call from another thread still
    // runs the slots on the window's thread. Handled codes return 0 and others return -1.
    switch (code) {
    case 1:
        emit window->SigDeviceLogin();
        return 0;
    case LXSE_EVENT_DEVICE_REFUSED:
        emit window->SigDeviceRefused();
        return 0;
    case 2:
    case 3: {
        if (!param1)
            return 0;
        // The text is copied out of the library's string before returning, so nothing refers to
        // param1 afterwards.
        const QString text = QString::fromLatin1(static_cast<CLxString*>(param1)->GetBuffer());
        if (code == 2)
            emit window->SigServerLogin(text);
        else
            emit window->SigClientLogin(text);
        return 0;
    }
    default:
        return -1;
    }
}

void TamsuApplication::OnServerLogin(QString server)
{
    form.m_labbindservalvalue->setText(server);
}

void TamsuApplication::OnClientLogin(QString) {}

void TamsuApplication::OnCbLanguageChanged(QString curLanguage)
{
    SwitchLanguage(curLanguage, ConsoleLanguageSetting::EventServer());
}

void TamsuApplication::OnAutoBoot()
{
    NeltaUtility::AutoRunWithSystem(form.m_check_autoboot->isChecked());
}

void TamsuApplication::OnTimer()
{
    ++m_runTicks;
    // The ticks are seconds, so 3661 ticks give "01:01:01".
    form.m_lbl_runtimevalue->setText(FormatDuration(quint64(m_runTicks) * 1000));
    // Looked up each second, so a changed address shows within a tick.
    form.m_lbl_ipvalue->setText(GetLocalIP());
    form.m_lbl_portvalue->setText(QString::number(m_port));
}

void TamsuApplication::OnMinimize()
{
    HideToTray(this);
}

void TamsuApplication::OnMaximize()
{
    m_frame->ToggleMaximized();
}

void TamsuApplication::OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason)
{
    ActivateFromTray(this, reason);
}

void TamsuApplication::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The menu laid its items out before the skin's item height applied; placed again now, "Devices" no
    // longer lies over "Settings".
    form.m_listWidget->doItemsLayout();
}

void TamsuApplication::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets the form's own texts, and RetranslateTexts then sets again the
        // texts the code builds.
        form.retranslateUi(this);
        RetranslateTexts();
    }
}

void TamsuApplication::RetranslateTexts()
{
    if (m_actConfig)
        m_actConfig->setText(QObject::tr("K3740_Config"));
    if (m_actExit)
        m_actExit->setText(QObject::tr("K3740_Exit"));
    form.m_labbindserver->setText(Label("K5030_BoundServer"));
    form.m_labmaxdevnum->setText(Label("K5031_MaxDevNum"));
    form.m_labmaxevtrows->setText(Label("K5033_MaxEvtDay"));
    form.m_labmaxpicday->setText(Label("K5032_MaxPicDay"));
    form.m_labpathdbs->setText(Label("K5034_PathDBS"));
    form.m_labpathpic->setText(Label("K2054_PicPath"));
    form.m_lbl_ip1->setText(Label("K3776_LbIP"));
    form.m_lbl_edit_port->setText(Label("K3772_LbPortNum"));
    form.m_lbl_security->setText(Label("K3770_LbSecurity"));
    form.m_lbl_ip->setText(Label("K0403_IPAddress"));
    form.m_lbl_port->setText(Label("K0405_PortNum"));
    form.m_lbl_runtime->setText(Label("K3747_RunTime"));
    form.BtnMaximize->setToolTip(QObject::tr("K0071_strMaximize"));
    form.BtnMaximize->setToolTipDuration(10000);
    form.BtnMinimize->setToolTip(QObject::tr("K0072_Str_MinWindow"));
    form.BtnMinimize->setToolTipDuration(10000);
    form.m_lbl_ipvalue->setText(GetLocalIP());
    form.m_lab_ipvalue1->setText(form.m_lbl_ipvalue->text());
    form.m_lbl_portvalue->setText(QString::number(DefaultPort));
    if (m_model)
        m_model->setHorizontalHeaderLabels({QObject::tr("K0400_DeviceName"), QObject::tr("K4552_HvIP"),
                                            QObject::tr("K0402_DeviceType"), QObject::tr("K0407_OnlineStat")});
    form.m_btnrefresh->setText(QObject::tr("K0414_Refresh"));
    form.m_btnsave->setText(QObject::tr("K2350_Save"));
    // Refills the table so device types and states come up in the new language; this does nothing
    // while no server runs.
    OnDeviceLogin();
}

void TamsuApplication::OnExitApp()
{
    if (!AskExit(this, m_exiting, QObject::tr("K3741_Msg"), QObject::tr("K6945_ExitEventServer")))
        return;
    m_watcher.TearDown(long(QCoreApplication::applicationPid()));
    // The worker gets copies: a device-login slot still queued reads the window's handle on this thread, so
    // the window lets go of it here and no other thread writes a member of the window.
    ServerStop stop{m_server.exchange(0), m_attached ? m_callback : nullptr, m_port};
    // The callback goes to the worker only when attached; otherwise it stays with the window and
    // the destructor deletes it.
    if (stop.callback)
        m_callback = nullptr;
    m_attached = false;
    ExitServer(this, m_trayIcon, m_runTimer, [stop] { ExitWorker(stop); });
}

void TamsuApplication::ExitWorker(const ServerStop& stop)
{
    if (!stop.server)
        return;
    if (stop.callback) {
        // Detached before it is deleted, so the library keeps no pointer to freed memory; the
        // server is then stopped by its port.
        LxSDetachEventServer(stop.server, stop.callback, &ILxCallback::OnSignal);
        delete stop.callback;
    }
    LxSEStop(stop.port);
}
