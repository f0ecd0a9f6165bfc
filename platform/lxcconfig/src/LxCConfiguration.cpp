/*
 * Holds the single settings store. It reads the INI file into a per-group map, loads seven option
 * objects from it, writes one group at a time back to disk, and sends reload and page-select
 * events to attached callbacks. The display-scale answer given to players comes from the saved
 * groups, not from the options' live fields. The store is built on the first call to GetLxCConfig,
 * which reads the file before anything can query it.
 */
#include "LxCConfiguration.h"

#include "IniText.h"

#include <LxPlayer.h>
#include <LxSysWriteFailure.h>
#include <NeltaCore.h>
#include <NeltaUtility.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

// Function-local static: it is built once, on the first call, and every option's Save and Reset
// goes through this instance.
LxCConfiguration* LxCConfiguration::GetLxCConfig()
{
    static LxCConfiguration store;
    return &store;
}

QString LxCConfiguration::DefaultFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // When Qt reports no per-application config location, the file goes in the home folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("LxCConfig.ini"));
}

// The path is set in the initialiser list, so the Read call in the body opens the default file.
LxCConfiguration::LxCConfiguration() : m_path(DefaultFilePath()), m_events(0)
{
    Read();
    InstallDisplayScaleHandler();
}

void LxCConfiguration::InstallDisplayScaleHandler()
{
    // The players ask the shared layer for their display scale; the answer is the saved video option.
    NeltaUtility::SetDisplayScaleHandler(
        [](void* player) { return LxCConfiguration::GetLxCConfig()->ApplyDisplayScale(player); });
}

void LxCConfiguration::SetFilePath(const QString& path)
{
    // Switching files rereads at once and replaces all saved groups and option fields. Unlike
    // Reload, it commits no event.
    m_path = path;
    Read();
}

QString LxCConfiguration::FilePath() const
{
    return m_path;
}

void LxCConfiguration::Read()
{
    QFile file(m_path);
    // The map is cleared first, so a missing or unreadable file leaves each option at its
    // defaults. A missing file is silent; an existing file that cannot be read is logged.
    m_saved.clear();
    if (file.open(QIODevice::ReadOnly))
        m_saved = IniText::Parse(file.readAll());
    else if (file.exists())
        NELTA_LOG(NELTA_DBG_ERROR, "cannot read %s", qUtf8Printable(QDir::toNativeSeparators(m_path)));
    for (LxC::Option* option :
         std::initializer_list<LxC::Option*>{&m_common, &m_file, &m_playback, &m_video, &m_toolbar, &m_alarm, &m_email})
        option->FromValues(m_saved.value(option->Group()));
}

void LxCConfiguration::Reload()
{
    Read();
    // Listeners are told only after the options are refreshed, so they read the new values.
    m_events.Commit(nullptr, kLxCConfigReloaded, nullptr, nullptr);
}

void LxCConfiguration::SelectPage(int row)
{
    // The row goes in the low eight bits of the code. Row 3 gives kLxCConfigSelectPage | 3, row
    // 259 also gives | 3, and row -1 gives | 0xff.
    m_events.Commit(nullptr, kLxCConfigSelectPage | (unsigned(row) & 0xffu), nullptr, nullptr);
}

int LxCConfiguration::Attach(ILxCallback* listener, int (ILxCallback::*member)(void*, unsigned, void*, void*))
{
    return m_events.Attach(listener, member);
}

int LxCConfiguration::Detach(ILxCallback* listener, int (ILxCallback::*member)(void*, unsigned, void*, void*))
{
    return m_events.Detach(listener, member);
}

int LxCConfiguration::SaveGroup(const QString& group, const LxC::OptionValues& values)
{
    // The method works on a copy, so m_saved changes only after the file is committed. The group
    // is replaced whole, so keys missing from values drop out, and the full document is rewritten.
    QMap<QString, LxC::OptionValues> document = m_saved;
    document.insert(group, values);
    const QString native = QDir::toNativeSeparators(m_path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves the old file in place.
    QSaveFile file(m_path);
    // The file may hold a secret: owner-only before any byte is written.
    const bool written = QDir().mkpath(QFileInfo(m_path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(IniText::Write(document)) >= 0 && file.commit();
    if (!written) {
        // The && chain stopped at the first failing step. cancelWriting discards the temporary
        // file, and the error number is kept in m_saveError.
        file.cancelWriting();
        m_saveError = LxSys::WriteFailureErrno(m_path);
        NELTA_LOG(NELTA_DBG_ERROR, "cannot write %s (%d)", qUtf8Printable(native), m_saveError);
        return -1;
    }
    m_saved = document;
    return 0;
}

LxC::OptionValues LxCConfiguration::SavedGroup(const QString& group) const
{
    // An unknown group yields an empty map, which an option's FromValues turns into its defaults.
    return m_saved.value(group);
}

int LxCConfiguration::ApplyDisplayScale(void* player) const
{
    // This reads the saved Video group, not the live video option, so unsaved edits on the page do
    // not change the players' scale.
    LxC::VideoOption saved;
    saved.FromValues(m_saved.value(saved.Group()));
    switch (saved.displayScale) {
    case LxC::Scale16x9:
        return LxPlayerSetDisplayScale(player, LXSCALE_RATIO, 16.0f / 9.0f);
    case LxC::Scale4x3:
        return LxPlayerSetDisplayScale(player, LXSCALE_RATIO, 4.0f / 3.0f);
    case LxC::Scale1x1:
        return LxPlayerSetDisplayScale(player, LXSCALE_RATIO, 1.0f);
    default:
        // Any other value maps to LXSCALE_FILL with a ratio of 0.
        return LxPlayerSetDisplayScale(player, LXSCALE_FILL, 0.0f);
    }
}
