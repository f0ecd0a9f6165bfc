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
QPoint g_dragOffset;

constexpr int InfoMs = 10000;
constexpr int ErrorMs = 20000;

QString Label(const char* key)
{
    return QObject::tr(key) + QStringLiteral(" : ");
}
} // namespace

TamsuApplication::TamsuApplication(QWidget* parent) : QWidget(parent)
{
    m_callback = new ILxCallback(this, &TamsuApplication::OnServerEvent);
    form.setupUi(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("TamsuApplication"));
    SetupWindow();
    m_port = DefaultPort;
    InitServer();
}

TamsuApplication::~TamsuApplication()
{
    // A save ends the loop without the exit sequence; keep late library events off this window.
    if (m_server && m_callback && m_attached)
        LxSDetachEventServer(m_server, m_callback, &ILxCallback::OnSignal);
    delete m_callback;
}

QString TamsuApplication::SettingsPath() const
{
    return NeltaUtility::GetModuleFileInformations() + QLatin1Char('/') + QLatin1String(SettingsFile);
}

void TamsuApplication::SetupWindow()
{
    resize(800, 500);
    NeltaUtility::InitLanguageByFile(QLatin1String(SettingsFile));
    InitLanguageList(form.CbLanguage, ConsoleLanguageSetting::EventServer(), this);
    InitDeviceTable();
    RetranslateTexts();
    LoadConfig();

    form.CbLanguage->setView(new QListView(form.CbLanguage));
    form.m_listWidget->setFixedWidth(200);
    form.m_listWidget->setCurrentRow(0);

    auto* validator = new QIntValidator(INT_MIN, INT_MAX, this);
    form.m_editmaxdevnum->setValidator(validator);
    form.m_editmaxpicday->setValidator(validator);
    form.m_editmaxevtrows->setValidator(validator);

    form.titleWidget->installEventFilter(this);
    form.BtnMinimize->setFixedSize(16, 16);
    form.BtnMaximize->setFixedSize(16, 16);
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
    connect(form.m_check_autoboot, &QCheckBox::clicked, this, &TamsuApplication::OnAutoBoot);

    form.m_check_autoboot->setChecked(NeltaUtility::AutoRunWithSystem());
    form.m_button_edit->hide();
    form.m_edit_port->setEnabled(false);
}

void TamsuApplication::InitServer()
{
    form.LbLogo->setPixmap(QPixmap(QStringLiteral(":res/neltaevent/image/Tamsu.png"))
                               .scaled(15, 15, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    CreateTrayIcon();

    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    const TamsuPortValue port = TamsuSettings::ReadPort(settings);
    if (port.valid)
        m_port = port.port;
    if (port.valid)
        StartServer();
    else
        NeltaDBG_Printf_f(0x7fff, 1, "TamsuApplication::InitServer", "the port in %s is not a port number",
                          SettingsFile);

    // The message says what really happened.
    if (m_server)
        ShowTrayMessage(QObject::tr("K3741_Msg"), QObject::tr("K5028_TamsuStart"), QSystemTrayIcon::Information,
                        InfoMs);
    else
        ShowTrayMessage(QObject::tr("K3745_Error"), QObject::tr("K5029_TamsuStartFail"), QSystemTrayIcon::Critical,
                        ErrorMs);

    form.m_lab_ipvalue1->setText(GetLocalIP());
    form.m_edit_port->setText(QString::number(m_port));
    connect(form.m_button_import, &QPushButton::clicked, this, &TamsuApplication::OnSecurityFileImport);
    connect(form.m_button_edit, &QPushButton::clicked, this, &TamsuApplication::OnEditPort);

    m_runTimer = new QTimer(this);
    connect(m_runTimer, &QTimer::timeout, this, &TamsuApplication::OnTimer);
    m_runTimer->start(1000);
    m_runTicks = 0;

    StartInTray(this);

    if (m_server)
        m_attached = LxSAttachEventServer(m_server, m_callback, &ILxCallback::OnSignal) == LXSE_OK;
    OnDeviceLogin();
}

void TamsuApplication::CreateTrayIcon()
{
    m_actConfig = new QAction(QObject::tr("K3740_Config"), this);
    connect(m_actConfig, &QAction::triggered, this, &QWidget::showNormal);
    m_actExit = new QAction(QObject::tr("K3740_Exit"), this);
    connect(m_actExit, &QAction::triggered, this, &TamsuApplication::OnExitApp);
    auto* menu = new QMenu(this);
    menu->addAction(m_actConfig);
    menu->addAction(m_actExit);
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setIcon(QIcon(QStringLiteral(":res/neltaevent/image/Tamsu.ico")));
    m_trayIcon->setToolTip(NeltaUtility::GetTrayName(QStringLiteral("EventServer")));
    m_trayIcon->setContextMenu(menu);
    m_trayIcon->show();
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TamsuApplication::OnSystemTrayActivate);
}

void TamsuApplication::ShowTrayMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon,
                                       int ms)
{
    if (!m_trayIcon)
        return;
    m_trayIcon->showMessage(title, text, icon, ms);
    m_trayIcon->setVisible(true);
}

int TamsuApplication::OnServerEvent(void* context, unsigned code, void*, void* param1, void*)
{
    auto* window = static_cast<TamsuApplication*>(context);
    switch (code) {
    case 1:
        emit window->SigDeviceLogin();
        return 0;
    case 2:
    case 3: {
        if (!param1)
            return 0;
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
    form.m_lbl_runtimevalue->setText(FormatDuration(quint64(m_runTicks) * 1000));
    form.m_lbl_ipvalue->setText(GetLocalIP());
    form.m_lbl_portvalue->setText(QString::number(m_port));
}

void TamsuApplication::OnMinimize()
{
    HideToTray(this);
}

void TamsuApplication::OnMaximize()
{
    if (m_maximized) {
        showNormal();
        form.BtnMaximize->setProperty("MaximizeState", false);
    } else {
        showMaximized();
        form.BtnMaximize->setProperty("MaximizeState", true);
    }
    form.BtnMaximize->style()->unpolish(form.BtnMaximize);
    form.BtnMaximize->style()->polish(form.BtnMaximize);
    form.BtnMaximize->update();
    m_maximized = !m_maximized;
}

void TamsuApplication::OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason)
{
    ActivateFromTray(this, reason);
}

bool TamsuApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form.titleWidget && event->type() == QEvent::MouseButtonDblClick) {
        OnMaximize();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TamsuApplication::mousePressEvent(QMouseEvent* event)
{
    g_dragOffset = event->globalPos() - pos();
    m_dragging = true;
}

void TamsuApplication::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void TamsuApplication::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && event->buttons() == Qt::LeftButton)
        move(event->globalPos() - g_dragOffset);
}

void TamsuApplication::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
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
    OnDeviceLogin();
}

void TamsuApplication::OnExitApp()
{
    if (!AskExit(this, m_exiting, QObject::tr("K3741_Msg"), QObject::tr("K6945_ExitEventServer")))
        return;
    m_watcher.TearDown(long(QCoreApplication::applicationPid()));
    ExitServer(this, m_trayIcon, m_runTimer, [this] { ExitWorker(this); });
}

void TamsuApplication::ExitWorker(TamsuApplication* window)
{
    if (window->m_server) {
        if (window->m_callback) {
            LxSDetachEventServer(window->m_server, window->m_callback, &ILxCallback::OnSignal);
            delete window->m_callback;
            window->m_callback = nullptr;
        }
        LxSEStop(window->m_port);
        window->m_server = 0;
    }
}
