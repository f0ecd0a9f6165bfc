#include "ServerData.h"

#include "LxSysFiles.h"
#include "SettingsWrite.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace
{

std::atomic<ServerDataSet*> g_dataSet{nullptr};
std::mutex g_dataSetMutex;

} // namespace

bool RestrictSettingsFile(const QString& path)
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(path))
        return true;
    return (QFile::permissions(path) & ~ownerOnly) == 0 || QFile::setPermissions(path, ownerOnly);
}

bool SyncOwnerOnly(QSettings& settings)
{
    const QString path = settings.fileName();
    // The settings are written through a new file that takes over the rights of the one it replaces:
    // narrow those first, or make the file owner-only before anything is in it.
    if (QFileInfo::exists(path)) {
        if (!RestrictSettingsFile(path))
            return false;
    } else {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        else if (errno != EEXIST)
            return false;
    }
    // A QSettings keeps the first error it ever met, so its status cannot tell whether this write worked.
    // A fresh one on the same file writes what the process has pending there and reports this write only.
    QSettings writer(path, settings.format());
    writer.sync();
    return writer.status() == QSettings::NoError && RestrictSettingsFile(path);
}

uint16_t SanitizePort(const QVariant& value)
{
    bool ok = false;
    const uint number = value.toString().trimmed().toUInt(&ok);
    return ok && number >= 1 && number <= 65535 ? uint16_t(number) : kDefaultServerPort;
}

bool PgConfigData::Load(bool defaults)
{
    QSettings settings(LxSys::ClearOwnFileName(QLatin1String(kServerSettingsFile)), QSettings::IniFormat);
    settings.beginGroup(defaults ? QStringLiteral("DefaultPgConfigData") : QStringLiteral("PgConfigData"));
    port = SanitizePort(settings.value(QStringLiteral("port"), kDefaultServerPort));
    runstartup = settings.value(QStringLiteral("runstartup"), false).toBool();
    settings.endGroup();
    return true;
}

bool PgConfigData::Save()
{
    QSettings settings(LxSys::ClearOwnFileName(QLatin1String(kServerSettingsFile)), QSettings::IniFormat);
    SettingsWrite write(settings);
    settings.beginGroup(QStringLiteral("PgConfigData"));
    settings.setValue(QStringLiteral("port"), int(port));
    settings.setValue(QStringLiteral("runstartup"), runstartup);
    settings.endGroup();
    return write.Commit([&settings] { return SyncOwnerOnly(settings); });
}

PgConfigData& PgConfigData::operator=(const PgConfigData& other)
{
    port = other.port;
    runstartup = other.runstartup;
    return *this;
}

ServerDataSet* ServerDataSet::Instance()
{
    ServerDataSet* set = g_dataSet.load(std::memory_order_acquire);
    if (set)
        return set;
    std::lock_guard<std::mutex> lock(g_dataSetMutex);
    set = g_dataSet.load(std::memory_order_relaxed);
    if (!set) {
        // A file left readable by others by an older version or a copy is narrowed before anything else.
        RestrictSettingsFile(QLatin1String(kServerSettingsFile));
        set = new ServerDataSet;
        set->config.Load(false);
        set->maintain.Load(false);
        set->log.Load(false);
        g_dataSet.store(set, std::memory_order_release);
    }
    return set;
}

bool ServerDataSet::SaveAll()
{
    bool ok = config.Save();
    ok = maintain.Save() && ok;
    return log.Save() && ok;
}

bool ServerDataSet::LoadAll()
{
    bool ok = config.Load(false);
    ok = maintain.Load(false) && ok;
    return log.Load(false) && ok;
}

void ServerDataSet::Release()
{
    std::lock_guard<std::mutex> lock(g_dataSetMutex);
    delete g_dataSet.exchange(nullptr);
}
