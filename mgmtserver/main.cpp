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

// Without the crash handler, fatal signals still leave a report, in the working directory.
void InstallCrashFallback()
{
    CrashCoreDumpSetFolder(QDir::currentPath().toLocal8Bit().constData());
    CrashCoreDump();
}

} // namespace

int main(int argc, char** argv)
{
    const QString program = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    const QString dir = QFileInfo(program).absolutePath();
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    if (!StartCrashpad(dir, CrashReportFolder::ManagementServer)) {
        NeltaDBG_Printf_f(0x7fff, 1, "main", "!!!!!!!!!!!====>~~Start crashpad failed using default");
        InstallCrashFallback();
    }
    LxSInitialize();
    NeltaDBG_SetLevelMask(0x7fff, 7);

    QApplication app(argc, argv);
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/neltares.xdll"), QString());
    LoadStyleSheet();
    LoadDefaultPassword();
    ServerUtility::Instance()->InitLanguage();

    NeltaServerApp::SingleApp guard;
    if (guard.IsRunning()) {
        if (!NeltaServerApp::IsSilentStart(rawArguments))
            INFRA::MessageBox::Warning(nullptr, QString(), RunningMessage(guard.GetAppName()),
                                       INFRA::MessageBox::Yes | INFRA::MessageBox::No);
        LxSInvalidate();
        return 0;
    }

    auto* window = new NeltaServer(nullptr);
    AfterFirstPaint(window,
                    [window, program] { window->Watcher().Init(program, long(QCoreApplication::applicationPid())); });
    app.setQuitOnLastWindowClosed(false);
    const int code = app.exec();
    delete window;
    LxSInvalidate();
    return code;
}
