/*
 * Runs the server's start-up and shutdown: crash handler, application resources and libraries, the
 * single-instance refusal, and the window's event loop.
 */
#include "DalixStartup.h"

#include "ConsoleShell.h"
#include "DalixRecordServer.h"
#include "LxSRecord.h"
#include "NeltaCore.h"
#include "NeltaInfraAPI.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>

namespace DalixStartup
{

CrashHandlerStart StartCrashHandler(const QString& programPath)
{
    // The crash folder is the absolute folder of argv[0]; the lambda is the fallback that logs and
    // takes a core dump.
    return CrashHandlerStart(QFileInfo(programPath).absolutePath(), CrashReportFolder::RecordServer, [] {
        NELTA_LOG(NELTA_DBG_ERROR, "!!!!!!!!!!!====>~~Start crashpad failed using default");
        CrashCoreDump();
    });
}

void PrepareApplication()
{
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/neltares.xdll"), QString());
    LxSRInitialize();
    NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_TRACE);
    NeltaUtility::initLanguage();
    // The working folder becomes the program's folder, so relative paths such as the settings file
    // resolve there.
    QDir::setCurrent(NeltaUtility::GetModuleFileInformations());
    LoadStyleSheet();
}

int RefuseSecondInstance(const QString& appName)
{
    INFRA::MessageBox::Information(nullptr, QString(), RunningMessage(appName), INFRA::MessageBox::Ok);
    LxSRInvalidate();
    return -1;
}

int Run(QApplication& app, const QString& programPath, CrashHandlerStart& crashHandler)
{
    auto* window = new DalixRecordServer(nullptr);
    AfterFirstPaint(window, [window, programPath] {
        window->Watcher().Init(programPath, long(QCoreApplication::applicationPid()));
    });
    ExitOnSessionEnd(window, "OnExitApp");
    // Closing the last window does not end the loop; exit comes through other paths such as the
    // session-end hook.
    app.setQuitOnLastWindowClosed(false);
    crashHandler.Finish();
    const int code = app.exec();
    FinishExit();
    // The window goes before the record-server library is released, and the library is released
    // after the loop ends.
    delete window;
    LxSRInvalidate();
    return code;
}

} // namespace DalixStartup
