#pragma once

#include <QString>

// Watchdog client: registers a running console with the watchdog and withdraws it before a wanted exit.
// A registration is one small file per process id in the watchdog's state folder: $NELTA_TOVANI_STATE_DIR,
// else "nelta-watchdog" in the user's runtime folder (the configuration folder in test mode).
class Tovani
{
public:
    Tovani() = default;
    Tovani(const Tovani&) = delete;
    Tovani& operator=(const Tovani&) = delete;

    // Records the program and process; false for an empty path, a pid below 1 or an unwritable folder.
    // Registrations left behind by processes that are gone (killed ones) are removed first.
    bool Init(const QString& exePath, long pid);
    // Withdraws the registration of that process; nothing happens when there is none.
    void TearDown(long pid);

    static QString StateFolder();
    static QString RegistrationFile(long pid);
    // Removes the registrations whose process no longer runs that program; returns how many went.
    static int RemoveStale(long keepPid);
};
