/*
 * Reads and writes the console's port and disk-full policy in a UTF-8 INI file. Each call opens
 * the file anew, so no state but the path is kept between calls.
 */
#include "DalixSettings.h"

#include "SettingsWrite.h"

#include <QSettings>

namespace
{
constexpr char kPortKey[] = "port";
constexpr char kHDDFullKey[] = "HDDFull";

void OpenUtf8(QSettings& settings)
{
    settings.setIniCodec("UTF-8");
}
} // namespace

DalixSettings::DalixSettings(const QString& path) : m_path(path) {}

quint16 DalixSettings::ReadPort() const
{
    QSettings settings(m_path, QSettings::IniFormat);
    OpenUtf8(settings);
    bool ok = false;
    // For example, a stored "70000" or "abc" fails this check, so 8431 is returned and stored.
    const qlonglong stored = settings.value(kPortKey).toLongLong(&ok);
    if (ok && stored >= 1 && stored <= 65535)
        return static_cast<quint16>(stored);
    // The default is written back directly, without SettingsWrite, so a failed write here goes
    // unreported.
    settings.setValue(kPortKey, int(kDefaultPort));
    settings.sync();
    return kDefaultPort;
}

bool DalixSettings::WritePort(quint16 port) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    OpenUtf8(settings);
    // The SettingsWrite guard wraps the change before it is made, and its Commit decides the
    // returned result.
    SettingsWrite write(settings);
    settings.setValue(kPortKey, int(port));
    return write.Commit();
}

bool DalixSettings::ReadHDDFull() const
{
    QSettings settings(m_path, QSettings::IniFormat);
    OpenUtf8(settings);
    // A missing key reads as 0, so by default recording stops when the disk is full.
    return settings.value(kHDDFullKey, 0).toInt() != 0;
}

bool DalixSettings::WriteHDDFull(bool overwrite) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    OpenUtf8(settings);
    SettingsWrite write(settings);
    settings.setValue(kHDDFullKey, overwrite ? 1u : 0u);
    return write.Commit();
}
