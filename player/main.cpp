#include "MainWindow.h"
#include "NeltaDebug.h"
#include "PlayerConfig.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QResource>

int main(int argc, char** argv)
{
    NeltaDBG_CaptureQtMessages();
    QApplication app(argc, argv);
    // the argument is a path as the operator wrote it, relative to where the player was started
    const QByteArray arg =
        argc > 1 ? QFile::encodeName(QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath()) : QByteArray();
    QDir::setCurrent(CPlayerConfig::AppDir());
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    config->Load();
    config->InstallLanguage(config->m_language);
    config->ApplyAppFont();
    QResource::registerResource(CPlayerConfig::AppDir() + QStringLiteral("/neltares.xdll"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/NeltaPlayer/Resources/logo.png")));
    MainWindow window;
    window.OpenCommandLineFile(arg.isEmpty() ? nullptr : arg.constData());
    window.show();
    config->ApplySkin();
    return app.exec();
}
