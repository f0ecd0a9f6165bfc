#pragma once

#include "CLxPlayFileList.h"
#include "CLxString.h"
#include "CLxTime.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class CLxXmlNode;

struct LanguageRow {
    QString baseName;
    QString displayName;
};

// A file of the player's that could not be read whole at start-up, as the window tells the operator.
struct DamagedFile {
    QString listName; // empty for the settings file
    int entriesRead = 0;
    QString keptAs; // where the original now lies
};

// The player's process-wide settings: INI look and texts, XML user settings, the current play
// list's entries, and the small services every window uses. GUI thread only, except GetInstance and
// FromLocal8Bit.
class CPlayerConfig
{
public:
    static constexpr int kLanguageCount = 14;
    static LanguageRow LanguageTable[kLanguageCount];

    static CPlayerConfig* GetInstance();
    static QString AppDir();

    // 1 when the XML settings were read with all three sections, else 0.
    int Load();
    // Writes the XML settings and, when kept, the play-list files; false when any write failed
    // (what was on disk stays), SaveError() then the errno of the first write that failed (0 when not known).
    bool Save();
    int SaveError() const { return m_saveError; }
    // At the start: finishes in the snapshot, clip and download folders what placings of a player that was killed
    // left half-way; what cannot be proved ours stays, noted in m_keptFiles.
    void RecoverPlacings();
    // Reads the current play list's file into m_currentList; the number of entries read. A file that cannot be read
    // whole is moved aside (see KeepAside) after what can be read of it is taken.
    int LoadPlayList();
    // Path of the XML settings file and of a play list's file ("" for a name that is no plain file name).
    QString SettingsFilePath() const;
    QString PlayListFilePath(const QString& listName) const;
    // A play-list name usable as a file name: no separator, no "..", not the settings file's name.
    static bool IsPlainListName(const QString& name);

    // Installs the language's translation in place of the last one, English when its file is missing or
    // unreadable; m_language becomes the language in use. False when that is not the one asked for.
    bool InstallLanguage(const QString& displayName);
    void ApplySkin();
    void ApplyAppFont();
    void GetViewColors(int* back, int* border, int* sel) const;
    static QColor ParseColor(const QString& text);
    static void ElideText(QString& text, unsigned int widthPx, uint8_t charPx, int reserve);
    static int ToLocal8Bit(const QString& text, char* buf, int size);
    static int FromLocal8Bit(const char* text, QString& out);
    static CLxString FormatTimeRange(const CLxTime& start, const CLxTime& end);
    static void OpenInExplorer(const QString& path);
    static bool RecodeFile(const QString& path);
    // The folder OpenInExplorer shows for path: its own folder when it exists, else the nearest existing one.
    static QString ExplorerFolder(const QString& path);

    QString m_configIniPath;
    QString m_customIniPath;
    QString m_singleViewPicture;
    QString m_appDir;
    QString m_configDir;
    QString m_appFont;
    int m_viewBackColor = 0;
    int m_viewBorderColor = 0;
    int m_viewSelColor = 0;
    QList<QColor> m_playListColors;
    QStringList m_languageNames;
    QString m_appTitle;
    QString m_appName;
    QString m_appVersion;
    QString m_appBuild;
    QString m_defaultLanguage = QStringLiteral("English");
    QString m_language = QStringLiteral("English");
    int m_capPicFormat = 3;
    QString m_capPicFolder;
    int m_cutRecordFormat = 0;
    QString m_cutRecordFolder;
    int m_cutRecordSize = 1;
    int m_backupFormat = 1;
    QString m_backupFolder;
    int m_exitKeepPlaylistFiles = 1;
    int m_stick = 0;
    QString m_currentListName = QStringLiteral("Playlist");
    QStringList m_urlRecords;
    CLxPlayFileList m_currentList{"", false};
    // Names of the kept play lists, in the order the settings file lists them.
    QStringList m_playListNames;
    // What the last Load met that could not be read whole; the window tells it once and clears it.
    QList<DamagedFile> m_damagedFiles;
    // Empty files an interrupted save left that RecoverPlacings kept (native paths); the window tells them once and
    // clears them.
    QStringList m_keptFiles;

    // Where the XML files live; the per-user configuration folder unless a test moves it.
    QString XmlDir() const;

    // Replaces path by bytes through a unique temporary file "<path>.XXXXXX" + kSaveMark; false leaves the old file as
    // it was. ownerOnly: the file is readable by its owner alone (it may hold stream passwords).
    static bool WriteFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly = false,
                                    int* error = nullptr);
    // Ends the name of every temporary file the player's saves make: the start-up clean-up removes nothing else.
    static constexpr char kSaveMark[] = ".nelta-save";
    // The exact text of the settings file and of a play-list file.
    QByteArray SettingsText(const QStringList& listNames) const;
    static QByteArray PlayListText(const CLxPlayFileList* list, const QString& name);

    // What reading a play list's text took into m_currentList, and whether that was all it holds (false: not XML,
    // cut short, or an entry that cannot be read; each entry that parses on its own is still taken).
    struct ListRead {
        int entries = 0;
        bool whole = true;
    };
    // The readers of the two files, on text already in memory in any encoding XML allows (same results as Load and
    // LoadPlayList). A settings text that is not a document gives every setting that can be read on its own
    // (whole false, pieces: how many). A list's entries go to into, m_currentList when null.
    int ReadSettingsText(const QByteArray& text, bool* whole = nullptr, int* pieces = nullptr);
    ListRead ReadPlayListText(const QByteArray& text, CLxPlayFileList* into = nullptr);

private:
    CPlayerConfig();
    int ReadSettings(const CLxXmlNode* root);
    enum class Entry { Taken, Duplicate, Unreadable };
    Entry TakeFileItem(const CLxXmlNode* item, CLxPlayFileList* into);
    void LoadIni();
    int LoadXml();
    // Moves a file that could not be read whole to "<path>.damaged-<UTC time>", never to be written over; when it
    // cannot be moved it stays where it is and is not written either. Noted in m_damagedFiles.
    void KeepAside(const QString& path, const QString& listName, int entriesRead);

    int m_saveError = 0;
    // Files left where they are after a failed read, which Save never replaces.
    QStringList m_keptInPlace;
    // By list: the URLs its file held when this player last read or wrote it, the base of the next save's merge: an
    // entry on disk beyond them was added by another player meanwhile, one of them gone from the disk was deleted.
    QHash<QString, QSet<QByteArray>> m_listsOnDisk;
    static QSet<QByteArray> UrlsOf(const CLxPlayFileList& list);
    // The list names the settings file on disk holds now.
    QStringList ListNamesOnDisk() const;
    // The text of a list's file: the list merged with what another player saved to the file since (see
    // m_listsOnDisk and MergedListOrder).
    QByteArray MergedListText(const CLxPlayFileList* list, const QString& name, QSet<QByteArray>* written);
    // The settings as they were in the file when this player last read or wrote it, the base of the next save's
    // merge, as m_listsOnDisk is for lists: a setting this player did not change since takes what another player
    // saved meanwhile (MergedFields); the URL history merges as a list.
    QHash<QString, QString> m_settingsOnDisk;
    QSet<QByteArray> m_urlsOnDisk;
    QHash<QString, QString> SettingFields() const;
    void SetSettingFields(const QHash<QString, QString>& fields);
    void NoteSettingsOnDisk();
    void MergeSettingsOnDisk();
};
