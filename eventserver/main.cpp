/*
 * Starts the event server console: it installs crash handling, sets up Qt, the server library,
 * language and style, and then refuses to run a second instance. The window lives in the tray, so
 * closing the last window does not quit. The exit code from the event loop decides whether the
 * process starts itself again.
 */
#include "ConsoleShell.h"
#include "CrashCoreDump.h"
#include "LxSEvent.h"
#include "MessageBox.h"
#include "NeltaCore.h"
#include "NeltaUtility.h"
#include "SingleApp.h"
#include "TamsuApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QResource>

int main(int argc, char** argv)
{
    // argv[0] is made absolute before the current directory is changed further down.
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    CrashHandlerStart crashHandler(QFileInfo(program).absolutePath(), CrashReportFolder::EventServer, [] {
        NELTA_LOG(NELTA_DBG_ERROR, "!!!!!!!!!!!====>~~Start crashpad failed using default");
        CrashCoreDump();
    });
    NeltaDBG_CaptureQtMessages();
    UseRasterWindows();
    QApplication app(argc, argv);
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/neltares.xdll"));
    LxSEInitialize(nullptr);
    NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_TRACE);
    NeltaUtility::initLanguage();
    QDir::setCurrent(NeltaUtility::GetModuleFileInformations());
    LoadStyleSheet();

    SingleApp guard;
    // A second instance leaves before any window exists, and it undoes LxSEInitialize first.
    if (guard.IsRunning()) {
        crashHandler.Finish();
        INFRA::MessageBox::Information(nullptr, QString(), RunningMessage(guard.GetAppName()));
        LxSEInvalidate();
        return -1;
    }
    auto* window = new TamsuApplication;
    AfterFirstPaint(window,
                    [window, program] { window->Watcher().Init(program, long(QCoreApplication::applicationPid())); });
    ExitOnSessionEnd(window, "OnExitApp");
    app.setQuitOnLastWindowClosed(false);
    crashHandler.Finish();
    const int code = app.exec();
    FinishExit();
    // The restarted process registers itself; the watchdog must not bring this one back as well.
    if (code == TamsuApplication::RestartCode)
        window->Watcher().TearDown(long(QCoreApplication::applicationPid()));
    // The window is deleted before the library is invalidated.
    delete window;
    LxSEInvalidate();
    if (code == TamsuApplication::RestartCode) {
        // The port and the single-instance guard are free again before the new process starts.
        guard.Release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    }
    return code;
}
