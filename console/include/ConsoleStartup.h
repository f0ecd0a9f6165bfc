#pragma once

#include <QString>

#include <functional>

// Start-up steps shared by the three consoles.

// Report folder below "<program folder>/neltacrashrpt" of each console.
enum class CrashReportFolder : char {
    RecordServer = 'r',     // DalixServer
    ManagementServer = 's', // NeltaServer
    EventServer = 'e',      // TamsuServer
};

// Starts "<folder>/neltacrashrpt/bin/nelta_crash_handler_x64.exe" with its report database
// "<folder>/neltacrashrpt/<letter>" (uploads off) and waits up to 5000 ms for it. True when the handler runs.
// Call before QApplication exists; on false the console falls back to CrashCoreDump().
bool StartCrashpad(const QString& folder, CrashReportFolder reports);
// StartCrashpad in two steps, so the window can be built while the handler starts: BeginCrashpad starts it
// (false when it cannot), FinishCrashpad waits up to 5000 ms for it. A crash in between waits for the handler.
bool BeginCrashpad(const QString& folder, CrashReportFolder reports);
bool FinishCrashpad();

// A console's crash handler start: begun at once, waited for by Finish before the event loop, so the window
// is built meanwhile. The fallback runs once when the handler cannot start or does not come up.
class CrashHandlerStart
{
public:
    CrashHandlerStart(const QString& folder, CrashReportFolder reports, std::function<void()> fallback);
    // Waits for the handler; later calls do nothing.
    void Finish();

private:
    bool m_starting = false;
    std::function<void()> m_fallback;
};

// Sets the skin's font and the style sheet of the application: default.qss with its #Name# colours filled in,
// then picture.qss as written, both from "<application folder>/res/default/qss". Needs a QApplication.
void LoadStyleSheet();
// The same from another folder.
void LoadStyleSheetFrom(const QString& appFolder);
// The style sheet LoadStyleSheetFrom sets; a missing file reads as empty text.
QString ReadStyleSheets(const QString& appFolder);

// The text of the already-running notice: the application name, a blank and the translated K6859_Runnig.
QString RunningMessage(const QString& appName);
