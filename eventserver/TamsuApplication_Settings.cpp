/*
 * Drives the event server's settings page: it fills the form from the ini file, checks edited
 * limits through refusal notes, and writes them back. Saving the limits writes the file, then
 * leaves the event loop with RestartCode so the process starts again. A port change instead stops
 * and restarts the server in place. Values reach the server only through the file, since
 * StartServer reads its limits there.
 */
#include "TamsuApplication.h"

#include "ConsoleShell.h"
#include "FileDialog.h"
#include "LxSysWriteFailure.h"
#include "MessageBox.h"
#include "NeltaCore.h"
#include "NeltaUtility.h"
#include "SettingsWrite.h"
#include "TamsuSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace
{

RefusedValueNote::Reason OutOfRange(const char* labelKey)
{
    // The message is built when the reason is called, not here, so it comes out in the language
    // active at that moment; labelKey must stay valid for as long as the reason may be called.
    return [labelKey] { return QObject::tr("K5345_NumberOutOfRange").arg(QObject::tr(labelKey)); };
}

// Numbers that would wrap when narrowed to 16 bits are refused, naming the field.
RefusedValueNote::Reason CheckUInt16(const QString& text, const char* labelKey)
{
    uint16_t value = 0;
    // Non-numeric text passes, since ParseUInt16 reads it as 0; only numbers outside 0..65535 are
    // refused, and the parsed value is thrown away.
    return TamsuSettings::ParseUInt16(text, &value) ? RefusedValueNote::Reason() : OutOfRange(labelKey);
}
} // namespace

void TamsuApplication::InitRefusalNotes()
{
    m_maxDevNote =
        new RefusedValueNote(form.m_editmaxdevnum, form.m_lbl_maxdevnum_refused, [this](const QString& text) {
            uint16_t maxDevNum = 0;
            // An empty or non-numeric text parses as 0 and is then refused by the zero check
            // below.
            if (!TamsuSettings::ParseUInt16(text, &maxDevNum))
                return OutOfRange("K5031_MaxDevNum");
            // The event server refuses every device beyond the maximum: with 0 it would serve none.
            if (maxDevNum == 0)
                return RefusedValueNote::Reason([] { return QObject::tr("K5346_MaxDevNumZero"); });
            // Without a running server there are no devices to check against, but the operator must still
            // be able to store settings that let it start.
            if (m_server) {
                std::vector<LxSEDeviceRecord> devices;
                LxSGetDeviceTable(m_server, &devices);
                // For example, with 5 devices in the table, 3 is refused and 5 passes.
                if (maxDevNum < devices.size())
                    return RefusedValueNote::Reason([] { return QObject::tr("K5344_MaxDevsLessthanConnect"); });
            }
            return RefusedValueNote::Reason();
        });
    m_maxPicNote = new RefusedValueNote(form.m_editmaxpicday, form.m_lbl_maxpicday_refused,
                                        [](const QString& text) { return CheckUInt16(text, "K5032_MaxPicDay"); });
    m_portNote = new RefusedValueNote(form.m_edit_port, form.m_lbl_port_refused, &RefusedValueNote::PortRefused);
}

TamsuEventHost TamsuApplication::StoredTexts() const
{
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    return TamsuSettings::ReadTexts(settings);
}

void TamsuApplication::StartServer()
{
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    const TamsuLimits limits = TamsuSettings::ReadLimits(settings);
    // Both 16-bit limits must parse; on failure m_server becomes 0, which the device check and
    // OnEditPort read as no running server.
    if (!limits.valid) {
        NELTA_LOG(NELTA_DBG_ERROR, "MaxDevNum or MaxPicDays in %s lies outside 0..65535", SettingsFile);
        m_server = 0;
        return;
    }
    // The byte arrays live until LxSEStart returns, so the path pointers handed to it stay valid.
    const QByteArray pathPic = limits.pathPic.toUtf8();
    const QByteArray pathDbs = limits.pathDbs.toUtf8();
    m_server = LxSEStart(m_port, limits.maxDevNum, limits.maxPicDays, limits.maxEventRows, pathPic.constData(),
                         pathDbs.constData());
}

void TamsuApplication::LoadConfig()
{
    const TamsuEventHost t = StoredTexts();
    // The notes are cleared before the fields are refilled with the stored texts; the port field
    // is not touched here.
    m_maxDevNote->Clear();
    m_maxPicNote->Clear();
    form.m_editmaxdevnum->setText(t.maxDevNum);
    form.m_editmaxevtrows->setText(t.maxEventRows);
    form.m_editmaxpicday->setText(t.maxPicDays);
    form.m_editpathdbs->setText(t.pathDbs);
    form.m_editpathpic->setText(t.pathPic);
}

void TamsuApplication::ClampMaxEventRows()
{
    // For example, "50" and "abc" both become "100000", and "3000000000" becomes "2147483647"; an
    // in-range text stays as typed, and the field is rewritten only when the result differs.
    const QString text = form.m_editmaxevtrows->text();
    const QString clamped = TamsuSettings::ClampEventRows(text);
    if (clamped != text)
        form.m_editmaxevtrows->setText(clamped);
}

void TamsuApplication::SaveConfig()
{
    // Clamping first means the row count stored below is already in range.
    ClampMaxEventRows();
    // Each refused field is told beside it at once, not only the first.
    const TamsuEventHost stored = StoredTexts();
    const bool maxDevTaken = m_maxDevNote->Take(stored.maxDevNum);
    const bool maxPicTaken = m_maxPicNote->Take(stored.maxPicDays);
    // Both Take calls have run before this test, so each note shows even when both fields are
    // refused; folding them into one && would skip the second.
    if (!maxDevTaken || !maxPicTaken)
        return;
    TamsuEventHost t;
    t.maxDevNum = form.m_editmaxdevnum->text();
    t.maxEventRows = form.m_editmaxevtrows->text();
    t.maxPicDays = form.m_editmaxpicday->text();
    t.pathDbs = form.m_editpathdbs->text();
    t.pathPic = form.m_editpathpic->text();
    const int answer =
        INFRA::MessageBox::Warning(this, QObject::tr("K4602_LbTitle"), QObject::tr("K5341_EventServerReset"),
                                   INFRA::MessageBox::Yes | INFRA::MessageBox::No);
    // Declining the restart discards the edits by reloading the form from the file.
    if (answer != INFRA::MessageBox::Yes) {
        LoadConfig();
        return;
    }
    {
        // The scope ends the settings object and the write guard before exit is requested; a
        // failed commit means no restart.
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        SettingsWrite write(settings);
        TamsuSettings::WriteTexts(settings, t);
        if (!write.Commit()) {
            ShowSaveFailure();
            return;
        }
    }
    // main starts the console again for this code, so the new settings take effect.
    QCoreApplication::exit(RestartCode);
}

void TamsuApplication::ShowSaveFailure()
{
    // Shared by SaveConfig and OnEditPort: logs the failure and shows a critical tray message that
    // names the settings path.
    NELTA_LOG(NELTA_DBG_ERROR, "cannot write %s", SettingsFile);
    ShowTrayMessage(QObject::tr("K3745_Error"), LxSys::WithWriteFailureAt(QObject::tr("K2356_Fail"), SettingsPath()),
                    QSystemTrayIcon::Critical, ErrorMs);
}

QString TamsuApplication::SelectFolder()
{
    const QString path =
        INFRA::FileDialog::getExistingDirectory(this, QObject::tr("K2056_SelectFilePath"), QDir::currentPath());
    if (path.isEmpty())
        return QString();
    // Converting to native separators and then swapping backslashes for slashes leaves forward
    // slashes on every platform; a cancelled dialog gives an empty string, and the callers then
    // keep the field as it was.
    return QDir::toNativeSeparators(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void TamsuApplication::SelectPathDbs()
{
    const QString path = SelectFolder();
    if (!path.isEmpty())
        form.m_editpathdbs->setText(path);
}

void TamsuApplication::SelectPathPic()
{
    const QString path = SelectFolder();
    if (!path.isEmpty())
        form.m_editpathpic->setText(path);
}

void TamsuApplication::OnEditPort()
{
    // The check is given the current port as text; a refused entry ends the handler, and an
    // unchanged port does nothing further.
    if (!m_portNote->Take(QString::number(m_port)))
        return;
    const quint16 value = RefusedValueNote::Port(form.m_edit_port->text());
    if (value == m_port)
        return;
    // The server moves only once the file holds the new port, or the next start would use the old one.
    {
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        SettingsWrite write(settings);
        TamsuSettings::WritePort(settings, value);
        if (!write.Commit()) {
            ShowSaveFailure();
            return;
        }
    }
    // Detach only when the callback is known to be attached; m_attached is cleared either way, so
    // it stays false if the new start fails.
    if (m_server && m_callback && m_attached)
        LxSDetachEventServer(m_server, m_callback, &ILxCallback::OnSignal);
    m_attached = false;
    // The old server is stopped by its own port number, before m_port moves on.
    LxSEStop(m_port);
    m_port = value;
    form.m_lbl_portvalue->setText(QString::number(m_port));
    // StartServer reads the limits from the file and may leave m_server at 0; OnDeviceLogin runs
    // whether or not the restart succeeded.
    StartServer();
    // The new server needs the callback too, or the device table would never refresh again.
    if (m_server && m_callback)
        m_attached = LxSAttachEventServer(m_server, m_callback, &ILxCallback::OnSignal) == LXSE_OK;
    OnDeviceLogin();
}

void TamsuApplication::OnSecurityFileImport()
{
    const QString path = GetOpenFileName(QStringLiteral("*.xml"));
    if (path.isEmpty())
        return;
    // Any nonzero result from the import counts as failure.
    if (LxSEImportSecurityFile(path.toUtf8().constData()) != 0)
        ShowTrayMessage(QObject::tr("K3745_Error"), QObject::tr("K3765_ImportSecurityFail"), QSystemTrayIcon::Critical,
                        ErrorMs);
    else
        ShowTrayMessage(QObject::tr("K3741_Msg"), QObject::tr("K3766_ImportSecurityOK"), QSystemTrayIcon::Information,
                        ErrorMs);
}
