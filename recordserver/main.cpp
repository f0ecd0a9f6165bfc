#include "DalixStartup.h"
#include "SingleApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const QString programPath = QString::fromLocal8Bit(argv[0]);
    DalixStartup::StartCrashHandler(programPath);
    QApplication app(argc, argv);
    DalixStartup::PrepareApplication();
    SingleApp guard;
    if (guard.IsRunning())
        return DalixStartup::RefuseSecondInstance(guard.GetAppName());
    return DalixStartup::Run(app, programPath);
}
