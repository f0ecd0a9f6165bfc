/*
 * Guards a QSettings write. The constructor copies every key of the file. After the caller changes
 * values, Commit writes them and, if writing fails, puts the in-memory settings back as copied,
 * leaving the open group as it was.
 */
#include "SettingsWrite.h"

#include <QSettings>

namespace
{

// Runs what on the file's top level, then enters settings' group again.
template <class F> void AtTop(QSettings& settings, F what)
{
    const QString group = settings.group();
    // group() is the whole nested path, so every level is left, and beginGroup with that path
    // enters them all again.
    while (!settings.group().isEmpty())
        settings.endGroup();
    what();
    if (!group.isEmpty())
        settings.beginGroup(group);
}

} // namespace

SettingsWrite::SettingsWrite(QSettings& settings) : m_settings(settings)
{
    AtTop(m_settings, [this] {
        for (const QString& key : m_settings.allKeys())
            m_held.insert(key, m_settings.value(key));
    });
}

bool SettingsWrite::Commit(const std::function<bool()>& sync)
{
    bool written = false;
    if (sync) {
        // A caller's sync replaces QSettings' own and reports whether the file was written.
        written = sync();
    } else {
        m_settings.sync();
        written = m_settings.status() == QSettings::NoError;
    }
    if (written)
        return true;
    // Keys added since the copy are removed and every copied value is set again; this reaches the
    // file only at a later sync.
    AtTop(m_settings, [this] {
        for (const QString& key : m_settings.allKeys())
            if (!m_held.contains(key))
                m_settings.remove(key);
        for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
            m_settings.setValue(it.key(), it.value());
    });
    return false;
}
