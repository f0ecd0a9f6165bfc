#pragma once

#include <QString>

// NeltaServer's process-wide helpers: its language files, run at log-on, the save dialog, the texts of
// custom.ini, and the console shell's address and duration texts.
class ServerUtility
{
public:
    static ServerUtility* Instance();
    static const QString& AppDir();

    // Installs the language saved in NeltaServer.ini beside the program; only the first call does anything.
    void InitLanguage();
    // Installs Languages/<name>.qm of the program folder; false when there is no such file.
    bool LoadLanguage(const QString& name);

    void SetRunAtStartup(bool on);
    bool IsRunAtStartup();

    // A file to save to, offered on the desktop as name plus " yyyyMMddHHmmss"; empty when cancelled.
    QString GetSaveFileName(const QString& filter, const QString& name);
    // custom.ini [Basic] key of the working directory, the key itself when missing.
    QString GetCustomString(const QString& key);

    QString GetLocalIP();
    QString FormatDuration(quint64 ms);

private:
    ServerUtility() = default;
};
