/*
 * Entry point of the management server. It starts the crash handler, logging and the raster window
 * setting before QApplication, then loads resources, the style sheet, the default password and the
 * language. A second instance warns unless started silently and exits with 0; the first creates
 * the main window, starts its watcher after the first paint and runs the event loop until the app
 * quits, then tears down in reverse.
 */
#include "ConsoleShell.h"
#include "DefaultPassword.h"
#include "LxSServer.h"
#include "NeltaCore.h"
#include "NeltaInfraAPI.h"
#include "NeltaServer.h"
#include "ServerUtility.h"
#include "SingleApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>

namespace
{

// Without the crash handler, fatal signals still leave a report, in the working directory at start.
void InstallCrashFallback(const QByteArray& folder)
{
    NELTA_LOG(NELTA_DBG_ERROR, "!!!!!!!!!!!====>~~Start crashpad failed using default");
    // The folder was captured at start, so a later change of working directory does not move the
    // report.
    CrashCoreDumpSetFolder(folder.constData());
    CrashCoreDump();
}

} // namespace

int main(int argc, char** argv)
{
    // A relative argv[0] is resolved against the working directory now, before anything can change
    // it.
    const QString program = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    const QString dir = QFileInfo(program).absolutePath();
    // Copied before QApplication, which may remove the options it recognises from argv.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    // Captured by value into the fallback lambda so it stays valid whenever that runs.
    const QByteArray startFolder = QDir::currentPath().toLocal8Bit();
    // Started before QApplication so that crashes during setup are covered too.
    CrashHandlerStart crashHandler(dir, CrashReportFolder::ManagementServer,
                                   [startFolder] { InstallCrashFallback(startFolder); });
    LxSInitialize();
    NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_TRACE);
    NeltaDBG_CaptureQtMessages();
    UseRasterWindows();

    QApplication app(argc, argv);
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/neltares.xdll"), QString());
    LoadStyleSheet();
    LoadDefaultPassword();
    // Done before the guard so that the running-instance warning is already translated.
    ServerUtility::Instance()->InitLanguage();

    // Lives until main returns, keeping the socket listening for the whole run.
    NeltaServerApp::SingleApp guard;
    if (guard.IsRunning()) {
        crashHandler.Finish();
        if (!NeltaServerApp::IsSilentStart(rawArguments))
            INFRA::MessageBox::Warning(nullptr, QString(), RunningMessage(guard.GetAppName()),
                                       INFRA::MessageBox::Yes | INFRA::MessageBox::No);
        LxSInvalidate();
        return 0;
    }

    auto* window = new NeltaServer(nullptr);
    AfterFirstPaint(window,
                    [window, program] { window->Watcher().Init(program, long(QCoreApplication::applicationPid())); });
    ExitOnSessionEnd(window, "ExitApp");
    // Closing the last window does not end the event loop.
    app.setQuitOnLastWindowClosed(false);
    crashHandler.Finish();
    const int code = app.exec();
    FinishExit();
    delete window;
    // Pairs with LxSInitialize; the early return above calls it as well.
    LxSInvalidate();
    return code;
}
