#include "Settings.h"

#include <QFile>
#include <QSettings>

namespace crashpad
{

namespace
{
constexpr const char* kUploadsKey = "uploads_enabled";
}

Settings::Settings(const base::FilePath& file) : m_file(file) {}

bool Settings::SetUploadsEnabled(bool enabled)
{
    QSettings settings(QFile::decodeName(m_file.value().c_str()), QSettings::IniFormat);
    // Programs set the same value at every start: a write would wait for the disk for nothing.
    if (settings.status() == QSettings::NoError && settings.contains(kUploadsKey) &&
        settings.value(kUploadsKey).toBool() == enabled)
        return true;
    settings.setValue(kUploadsKey, enabled);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool Settings::GetUploadsEnabled(bool* enabled) const
{
    QSettings settings(QFile::decodeName(m_file.value().c_str()), QSettings::IniFormat);
    if (!enabled || settings.status() != QSettings::NoError)
        return false;
    *enabled = settings.value(kUploadsKey, false).toBool();
    return true;
}

} // namespace crashpad
