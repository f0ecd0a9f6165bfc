#pragma once

#include "LxCOptions.h"

#include <ILxCallback.h>
#include <ILxSignal.h>

#include <QString>

// Store events committed to the attached listeners (the code's bits):
// kLxCConfigReloaded: every record was read again from the file;
// kLxCConfigSelectPage: a settings page is asked for, its row in the low byte.
constexpr unsigned kLxCConfigReloaded = 0x2;
constexpr unsigned kLxCConfigSelectPage = 0x10000;

// The client settings store: one record of each option kind, kept in one file.
//
// File: "LxCConfig.ini" in the user's application configuration folder
// (QStandardPaths::AppConfigLocation), owner-only (0600). UTF-8 text, one group per record:
//   [Common] [FileSave] [Playback] [Video] [Toolbar] [Alarm] [Email]
//   key=value
// with "\\", "\n" and "\r" in values written as \\, \n and \r. Lists are comma-separated; an alarm is
// "Alarm<n>Id/Type/Sound". The e-mail password is kept enciphered (NeltaUtility::EncryptStringEx) under
// the passphrase of [Email] PasswordKey. Every write replaces the whole file atomically.
//
// GUI thread only.
class LxCConfiguration
{
public:
    static LxCConfiguration* GetLxCConfig();
    static QString DefaultFilePath();

    // Points the store at another file and reads it (tests, tools); no event.
    void SetFilePath(const QString& path);
    QString FilePath() const;

    // Reads every record from the file again (defaults where it has nothing) and tells the listeners.
    void Reload();
    // Asks the listeners to show the settings page of that row.
    void SelectPage(int row);

    // Listeners get (code) with the bits above.
    int Attach(ILxCallback* listener, int (ILxCallback::*member)(void*, unsigned, void*, void*));
    int Detach(ILxCallback* listener, int (ILxCallback::*member)(void*, unsigned, void*, void*));

    LxC::CommonOption& GetCommonOption() { return m_common; }
    LxC::FileSaveOption& GetFileOption() { return m_file; }
    LxC::PlaybackOption& GetPlaybackOption() { return m_playback; }
    LxC::VideoOption& GetVideoOption() { return m_video; }
    LxC::ToolbarOption& GetToolBarOption() { return m_toolbar; }
    LxC::AlarmOption& GetAlarmOption() { return m_alarm; }
    LxC::EmailOption& GetEmailOption() { return m_email; }

    // Writes one group and keeps the others as saved: 0, or -1 when the file cannot be written.
    int SaveGroup(const QString& group, const LxC::OptionValues& values);
    // The errno the last save that failed met, for LxSys::WithWriteFailure; 0 when it is not known.
    int SaveError() const { return m_saveError; }
    // What the file held of a group when it was last read or written.
    LxC::OptionValues SavedGroup(const QString& group) const;

    // Applies the saved display scale of the video options to a media-engine player.
    int ApplyDisplayScale(void* player) const;
    // Makes NeltaUtility::SetDisplayScale apply the saved display scale (done when the store is made).
    static void InstallDisplayScaleHandler();

private:
    LxCConfiguration();
    void Read();

    QString m_path;
    int m_saveError = 0;
    QMap<QString, LxC::OptionValues> m_saved;
    ILxSignal m_events;
    LxC::CommonOption m_common;
    LxC::FileSaveOption m_file;
    LxC::PlaybackOption m_playback;
    LxC::VideoOption m_video;
    LxC::ToolbarOption m_toolbar;
    LxC::AlarmOption m_alarm;
    LxC::EmailOption m_email;
};
