/*
 * Process-wide helpers for the management server, reached through one instance that Instance
 * creates on first use and never frees. InitLanguage reads the saved language name from
 * NeltaServer.ini in the program folder and falls back to English. The remaining methods are thin
 * wrappers over LxSys, the INFRA save dialog, a custom.ini read from the working directory, and
 * the console shell's global functions.
 */
#include "ServerUtility.h"

#include "ConsoleShell.h"
#include "LxSys.h"
#include "NeltaCore.h"
#include "NeltaInfraAPI.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>

namespace
{

std::atomic<ServerUtility*> g_utility{nullptr};
std::atomic<bool> g_languageInitialised{false};

} // namespace

ServerUtility* ServerUtility::Instance()
{
    // The mutex guards only creation; once the pointer is published, callers take the lock-free
    // path above it.
    static QMutex mutex;
    ServerUtility* utility = g_utility.load(std::memory_order_acquire);
    if (utility)
        return utility;
    QMutexLocker lock(&mutex);
    // Loaded again under the lock because another thread may have created the instance between the
    // first load and taking the mutex; relaxed is enough since the mutex orders this load after
    // that thread's store.
    utility = g_utility.load(std::memory_order_relaxed);
    if (!utility) {
        utility = new ServerUtility;
        // The release store pairs with the acquire load at the top, so a thread that sees the
        // pointer also sees a fully constructed object.
        g_utility.store(utility, std::memory_order_release);
    }
    return utility;
}

const QString& ServerUtility::AppDir()
{
    // Computed on the first call and fixed for the rest of the process.
    static const QString dir = QCoreApplication::applicationDirPath();
    return dir;
}

void ServerUtility::InitLanguage()
{
    // The flag is set before any work, so a second or concurrent call returns at once, and a
    // failed first attempt is never retried.
    if (g_languageInitialised.exchange(true))
        return;
    QSettings settings(
        LxSys::ClearOwnFileName(QStringLiteral("%1/%2").arg(AppDir(), QStringLiteral("NeltaServer.ini"))),
        QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const QString name = settings.value(QStringLiteral("skin/Language")).toString();
    // An empty setting or a name whose file cannot be loaded both end in English; the result of
    // that last load is not checked.
    if (name.isEmpty() || !LoadLanguage(name))
        LoadLanguage(QStringLiteral("English"));
}

// An empty name returns false without reaching initLanguage.
bool ServerUtility::LoadLanguage(const QString& name)
{
    // One translator in place of the last, with English beneath it.
    return !name.isEmpty() && NeltaUtility::initLanguage(name);
}

void ServerUtility::SetRunAtStartup(bool on)
{
    // A failure is only logged; the caller gets no result.
    if (!LxSys::SetRunAtLogOn(QCoreApplication::applicationName(), QCoreApplication::applicationFilePath(), on))
        NELTA_LOG(NELTA_DBG_ERROR, "autostart entry not %s", on ? "written" : "removed");
}

bool ServerUtility::IsRunAtStartup()
{
    return LxSys::IsRunAtLogOn(QCoreApplication::applicationName());
}

QString ServerUtility::GetSaveFileName(const QString& filter, const QString& name)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The default name gets a space and the current time to the second, so exports made in
    // different seconds get different names; no extension is added here.
    const QString file = name + QDateTime::currentDateTime().toString(QStringLiteral(" yyyyMMddHHmmss"));
    return INFRA::FileDialog::getSaveFileName(nullptr, QString(), QDir(desktop).filePath(file), filter);
}

QString ServerUtility::GetCustomString(const QString& key)
{
    // Unlike InitLanguage, this reads from the current working directory, not the program folder.
    QSettings settings(LxSys::ClearOwnFileName(QStringLiteral("%1/custom.ini").arg(QDir::currentPath())),
                       QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    // The key doubles as the default, so a missing file or entry yields the key text itself.
    return settings.value(QStringLiteral("Basic/") + key, key).toString();
}

QString ServerUtility::GetLocalIP()
{
    // The leading "::" selects the global function of the same name instead of calling this member
    // again.
    return ::GetLocalIP();
}

QString ServerUtility::FormatDuration(quint64 ms)
{
    return ::FormatDuration(ms);
}
