/*
 * Runs the management server from the configuration page: start, stop, port edits, the status
 * fields, the autostart box and the certificate export. StartServer and StopServer create or tear
 * down the engine handle held in the owner's shared ServerState, and then switch the page between
 * its running and stopped looks. A one-second timer counts uptime while the server runs and checks
 * the certificate every hour. The port is edited on a private copy of the settings record and
 * written to the settings file only on save. It takes effect at the next start, because editing is
 * refused while the server runs.
 */
#include "PgConfig.h"

#include "ConsoleShell.h"
#include "LxBase.h"
#include "LxSServer.h"
#include "LxSysFiles.h"
#include "LxSysWriteFailure.h"
#include "NeltaCore.h"
#include "NeltaInfraAPI.h"
#include "NeltaServer.h"
#include "ServerLimits.h"
#include "ServerUtility.h"
#include "ui_NeltaServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIntValidator>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>

namespace
{

// The state colours of the server button carry the skin's text colour at 4.5:1 or more, hovered too.
const char kRunningStyle[] = "QPushButton{background:#B8392E;}QPushButton:hover{background:#A33025;}";
const char kStoppedStyle[] = "QPushButton{background:#1C5DA6;}QPushButton:hover{background:#174F91;}";
const char kDisabledStyle[] = "QPushButton:disabled{background:#484D58;color:#757575;}";
const char kSaveStyle[] = "QPushButton{background:#1C5DA6;width:50px;}QPushButton:hover{background:#174F91;}";
const char kEditStyle[] = "QPushButton{background:#484D58;}QPushButton:hover{background:#6A6F7A;}";

// Durations in milliseconds handed to ShowTrayMessage with information and error notices.
constexpr int kInfoMs = 10000;
constexpr int kErrorMs = 20000;
// Counted in timer ticks of one second, so 3600 ticks between certificate checks makes the check
// hourly.
constexpr quint64 kRenewCheckSeconds = 3600;

// Attach and detach must name the same callback member, so both calls take it from here.
LxSignalProc CallbackMember()
{
    return static_cast<LxSignalProc>(&ILxCallback::OnSignal);
}

} // namespace

PgConfig::PgConfig(int index, NeltaServer* owner) : NeltaServerPages(index, owner)
{
    Ui::NeltaServer* ui = m_owner->Form();
    // A copy of the shared record: port edits saved from this page reach the file, but not
    // ServerDataSet's own record.
    m_config = *ServerDataSet::Instance()->GetConfigData();
    // Typing is held to 1..65535, the same range SanitizePort accepts from the file.
    ui->EdtPort->setValidator(new QIntValidator(1, 65535, this));
    ui->CbAutostart->setChecked(m_config.runstartup);
    ui->BtnCanclePort->hide();
    ui->EdtPort->setEnabled(false);
    m_editing = false;
    connect(ui->BtnStopStartServer, &QPushButton::clicked, this, &PgConfig::OnBtnStopStartServerClicked);
    connect(ui->BtnEditPort, &QPushButton::clicked, this, &PgConfig::OnBtnEditPortClicked);
    connect(ui->BtnCanclePort, &QPushButton::clicked, this, &PgConfig::OnBtnCanclePortClicked);
    connect(ui->BtnExportCetification, &QPushButton::clicked, this, &PgConfig::OnBtnExportCetificationClicked);
    connect(ui->CbAutostart, &QCheckBox::stateChanged, this, &PgConfig::OnCbAutostartClicked);
    // A zero port would be shown and used at start, so the default takes its place first.
    if (m_config.port == 0)
        m_config.port = kDefaultServerPort;
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &PgConfig::OnTimerTimeout);
    ui->EdtPort->setText(QString::number(m_config.port));
    m_portNote = new RefusedValueNote(ui->EdtPort, ui->LbPortRefused, &RefusedValueNote::PortRefused);
    // The system's run-at-startup setting wins over the file's flag. Because the box is connected
    // by now, a change here calls OnCbAutostartClicked, which writes back the same value.
    ui->CbAutostart->setChecked(ServerUtility::Instance()->IsRunAtStartup());
    ui->BtnExportClient->setVisible(false);
}

// Only detaches the callback, under handleMutex, so the engine cannot call into a deleted page.
// The server itself is neither stopped nor released here.
PgConfig::~PgConfig()
{
    ServerState& state = m_owner->State();
    std::lock_guard<std::mutex> lock(state.handleMutex);
    void* handle = state.handle.load();
    if (m_callback && handle)
        LxSDetachServer(handle, m_callback, CallbackMember());
    delete m_callback;
}

// If the start fails, the page is put back in view mode so the start button is enabled.
void PgConfig::StartAtLaunch()
{
    StartServer();
    if (!m_owner->State().running)
        SetPortViewMode();
}

void PgConfig::StartServer()
{
    // A handle left from an earlier failed start is not reused.
    ServerState& state = m_owner->State();
    if (void* stale = state.handle.exchange(nullptr))
        LxSReleaseServer(stale);
    // The port in force is m_config's, which is the last value saved on this page.
    void* handle = LxSCreateServer(m_config.port);
    {
        // Read anew at each start: what the operator edited in the file since is used now.
        QSettings settings(LxSys::ClearOwnFileName(QLatin1String(kServerSettingsFile)), QSettings::IniFormat);
        LxSSetConnectionLimits(handle, LoadServerLimits(settings));
    }
    // The handle is published before the start so other readers see it. It is cleared before
    // release on failure so that no reader is left with a freed handle.
    state.handle = handle;
    if (LxSStartServer(handle) < 0) {
        state.handle = nullptr;
        LxSReleaseServer(handle);
        m_owner->ShowTrayMessage(QObject::tr("K3745_Error"), QObject::tr("K4506_NeltaServerFail"),
                                 QSystemTrayIcon::Critical, kErrorMs);
        SetServerStoppedUi();
        return;
    }
    m_owner->ShowTrayMessage(QObject::tr("K3741_Msg"), QObject::tr("K4504_NeltaServerSuccess"),
                             QSystemTrayIcon::Information, kInfoMs);
    SetServerRunningUi();
    // One callback object is kept across restarts and attached only after a successful start.
    if (!m_callback)
        m_callback = new ILxCallback(this, &PgConfig::OnServerSignal);
    LxSAttachServer(handle, m_callback, CallbackMember());
    m_owner->OnServerStarted();
}

void PgConfig::SetServerRunningUi()
{
    Ui::NeltaServer* ui = m_owner->Form();
    // The running flag in ServerState is what other pages and RestoreStateTexts read.
    m_owner->State().running = true;
    ui->BtnStopStartServer->setStyleSheet(QLatin1String(kRunningStyle));
    ui->BtnStopStartServer->setText(QObject::tr("K4522_BtnStopServer"));
    // The port cannot be edited while the server runs; an edit applies at the next start.
    ui->BtnEditPort->setEnabled(false);
    ui->LbPortInfo->setText(QString::number(m_config.port));
    ui->LbIPInfo->setText(ServerUtility::Instance()->GetLocalIP());
    m_timer->start();
    // Reset after the timer starts, so the first tick shows one second.
    m_uptimeSeconds = 0;
}

void PgConfig::SetServerStoppedUi()
{
    Ui::NeltaServer* ui = m_owner->Form();
    m_owner->State().running = false;
    ui->BtnStopStartServer->setStyleSheet(QLatin1String(kStoppedStyle));
    ui->BtnStopStartServer->setText(QObject::tr("K4523_BtnStartServer"));
    ui->BtnEditPort->setEnabled(true);
    ui->LbPortInfo->setText(QStringLiteral("----"));
    ui->LbIPInfo->setText(QStringLiteral("0.0.0.0"));
    // m_uptimeSeconds is left as it was, so RestoreStateTexts keeps showing the last run's uptime.
    m_timer->stop();
}

void PgConfig::StopServer()
{
    {
        // The exit thread may be stopping the same server while this question was open: whoever takes
        // the handle first stops it, and the callback outlives any call the engine may still make.
        ServerState& state = m_owner->State();
        std::lock_guard<std::mutex> lock(state.handleMutex);
        // Taking the handle out with exchange makes the stop happen once, even if another path
        // races for the same handle.
        void* handle = state.handle.exchange(nullptr);
        if (m_callback && handle)
            LxSDetachServer(handle, m_callback, CallbackMember());
        if (handle) {
            LxSStopServer(handle);
            LxSReleaseServer(handle);
        }
        // The callback is deleted only after detach, inside the lock, so the engine cannot call it
        // afterwards.
        delete m_callback;
        m_callback = nullptr;
    }
    m_owner->ShowTrayMessage(QObject::tr("K4507_Close"), QObject::tr("K4508_NeltaServerStop"),
                             QSystemTrayIcon::Information, kInfoMs);
    SetServerStoppedUi();
    // The clients were dropped with the server: the maintenance page must not go on listing them.
    m_owner->OnServerStopped();
}

void PgConfig::OnBtnStopStartServerClicked()
{
    // A start needs no confirmation; a stop happens only when the operator answers Yes.
    if (!m_owner->State().running) {
        StartServer();
        return;
    }
    const int answer =
        INFRA::MessageBox::Warning(this, QObject::tr("K4604_LbWarning"), QObject::tr("K4524_LbWhetherStopServer"),
                                   INFRA::MessageBox::Yes | INFRA::MessageBox::No);
    if (answer == INFRA::MessageBox::Yes)
        StopServer();
}

void PgConfig::SetPortEditMode()
{
    Ui::NeltaServer* ui = m_owner->Form();
    m_editing = true;
    ui->BtnCanclePort->show();
    ui->EdtPort->setEnabled(true);
    // Start is blocked while the port is open for editing, so the server cannot start with a
    // half-typed port.
    ui->BtnStopStartServer->setEnabled(false);
    ui->BtnStopStartServer->setStyleSheet(QLatin1String(kDisabledStyle));
    ui->BtnEditPort->setText(QObject::tr("K4529_BtnSavePort"));
    ui->BtnEditPort->setStyleSheet(QLatin1String(kSaveStyle));
}

void PgConfig::SetPortViewMode()
{
    Ui::NeltaServer* ui = m_owner->Form();
    m_editing = false;
    ui->BtnCanclePort->hide();
    ui->EdtPort->setEnabled(false);
    ui->BtnStopStartServer->setEnabled(true);
    // The stopped style is always applied, since view mode is only entered while the server is
    // stopped.
    ui->BtnStopStartServer->setStyleSheet(QLatin1String(kStoppedStyle));
    ui->BtnEditPort->setText(QObject::tr("K4528_BtnEditPort"));
    ui->BtnEditPort->setStyleSheet(QLatin1String(kEditStyle));
}

void PgConfig::OnBtnEditPortClicked()
{
    if (!m_editing) {
        SetPortEditMode();
        return;
    }
    // The same button saves while in edit mode.
    OnBtnSavePortClicked();
}

void PgConfig::OnBtnSavePortClicked()
{
    Ui::NeltaServer* ui = m_owner->Form();
    // A refused port is told beside the field, which shows the port in force; the entry stays open.
    if (!m_portNote->Take(QString::number(m_config.port)))
        return;
    // Kept so that a failed write leaves m_config matching the file.
    const uint16_t previous = m_config.port;
    m_config.port = RefusedValueNote::Port(ui->EdtPort->text());
    // The field is rewritten with the number as parsed, so it shows exactly the port that gets
    // saved.
    ui->EdtPort->setText(QString::number(m_config.port));
    if (!m_config.Save()) {
        // The file still holds the old port; the entry stays open for another try.
        m_config.port = previous;
        ShowWriteFailure(LxSys::WithWriteFailureAt(QObject::tr("settings_not_saved"),
                                                   QFileInfo(QLatin1String(kServerSettingsFile)).absoluteFilePath()));
        return;
    }
    SetPortViewMode();
}

void PgConfig::OnBtnCanclePortClicked()
{
    m_portNote->Clear();
    // Puts back the port in force, which drops whatever was typed.
    m_owner->Form()->EdtPort->setText(QString::number(m_config.port));
    SetPortViewMode();
}

void PgConfig::OnCbAutostartClicked()
{
    // Goes straight to the system setting; m_config.runstartup is not changed or saved here.
    ServerUtility::Instance()->SetRunAtStartup(m_owner->Form()->CbAutostart->isChecked());
}

void PgConfig::OnBtnExportCetificationClicked()
{
    const QString path =
        ServerUtility::Instance()->GetSaveFileName(QStringLiteral("*.xml"), QObject::tr("K4525_LbCetification"));
    void* handle = m_owner->State().handle.load();
    // An empty path ends the export, and so does the absence of a server handle, since the
    // certificate is taken from the running engine.
    if (path.isEmpty() || !handle)
        return;
    // The whole path goes over: a path cut to a fixed buffer would name another file.
    const QByteArray local = QFile::encodeName(path);
    // A nonzero result counts as failure: the path is logged and the operator sees where the write
    // failed.
    if (LxSExportCertification(handle, local.constData()) != 0) {
        NELTA_LOG(NELTA_DBG_ERROR, "certificate not written: %s", local.constData());
        ShowWriteFailure(QObject::tr("file_not_written").arg(QDir::toNativeSeparators(path)));
    }
}

void PgConfig::OnTimerTimeout()
{
    Ui::NeltaServer* ui = m_owner->Form();
    ++m_uptimeSeconds;
    // FormatDuration takes milliseconds; for example, tick 90 passes 90000.
    ui->LbUptime->setText(ServerUtility::Instance()->FormatDuration(m_uptimeSeconds * 1000));
    ui->LbIPInfo->setText(ServerUtility::Instance()->GetLocalIP());
    ui->LbPortInfo->setText(QString::number(m_config.port));
    // True at ticks 3600, 7200 and so on, so renewal runs once an hour of uptime.
    if (m_uptimeSeconds % kRenewCheckSeconds == 0)
        RenewCertificate(kLxSRenewMarginDays);
}

int PgConfig::RenewCertificate(int marginDays)
{
    void* handle = m_owner->State().handle.load();
    // Without a handle the result is -1 and, by the check below, no notice is shown. A result of 0
    // also shows nothing.
    const int rc = handle ? LxSRenewCertification(handle, marginDays) : -1;
    // Clients pin the certificate: the operator has to hand out the new export.
    if (rc > 0)
        m_owner->ShowTrayMessage(QObject::tr("K3741_Msg"), QObject::tr("K4590_CertificateRenewed"),
                                 QSystemTrayIcon::Information, kInfoMs);
    else if (rc < 0 && handle)
        m_owner->ShowTrayMessage(QObject::tr("K3745_Error"), QObject::tr("K4591_CertificateRenewFail"),
                                 QSystemTrayIcon::Critical, kErrorMs);
    return rc;
}

void PgConfig::RestoreStateTexts()
{
    Ui::NeltaServer* ui = m_owner->Form();
    const bool running = m_owner->State().running;
    // Every text is rebuilt from the running flag and the edit mode, so it matches the state
    // whatever the retranslation set.
    ui->BtnStopStartServer->setText(running ? QObject::tr("K4522_BtnStopServer") : QObject::tr("K4523_BtnStartServer"));
    ui->BtnEditPort->setText(m_editing ? QObject::tr("K4529_BtnSavePort") : QObject::tr("K4528_BtnEditPort"));
    // An open edit keeps what the operator has typed.
    if (!m_editing)
        ui->EdtPort->setText(QString::number(m_config.port));
    ui->LbUptime->setText(ServerUtility::Instance()->FormatDuration(m_uptimeSeconds * 1000));
    ui->LbPortInfo->setText(running ? QString::number(m_config.port) : QStringLiteral("----"));
    ui->LbIPInfo->setText(running ? ServerUtility::Instance()->GetLocalIP() : QStringLiteral("0.0.0.0"));
}

void PgConfig::Refresh()
{
    // A refresh while stopped closes any open edit and shows the port in force.
    m_owner->Form()->EdtPort->setText(QString::number(m_config.port));
    if (!m_owner->State().running)
        SetPortViewMode();
}

// Static trampoline for the engine: context is the page, and only code and param1 are passed on to
// the owner's handler. With no page or owner it returns 0.
int PgConfig::OnServerSignal(void* context, unsigned code, void* sender, void* param1, void* param2)
{
    auto* page = static_cast<PgConfig*>(context);
    if (!page || !page->m_owner)
        return 0;
    return NeltaServer::OnServerEvent(page->m_owner, code, param1);
}
