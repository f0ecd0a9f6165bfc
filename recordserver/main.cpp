/*
 * Program entry: starts the crash handler before Qt exists, prepares the application, then either
 * refuses a second instance or runs the window's event loop.
 */
#include "ConsoleFirstPaint.h"
#include "DalixStartup.h"
#include "NeltaDebug.h"
#include "SingleApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const QString programPath = QString::fromLocal8Bit(argv[0]);
    CrashHandlerStart crashHandler = DalixStartup::StartCrashHandler(programPath);
    NeltaDBG_CaptureQtMessages();
    UseRasterWindows();
    QApplication app(argc, argv);
    DalixStartup::PrepareApplication();
    SingleApp guard;
    if (guard.IsRunning()) {
        // Both paths finish the crash handler once: here before refusing, or inside Run.
        crashHandler.Finish();
        return DalixStartup::RefuseSecondInstance(guard.GetAppName());
    }
    return DalixStartup::Run(app, programPath, crashHandler);
}
