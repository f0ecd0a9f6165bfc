#include "ConsoleFirstPaint.h"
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
    // The style sheet before the first widget, so that each is polished once; the window is a raster surface, so
    // the OpenGL driver does not load before the first paint (the player draws no OpenGL view).
    config->ApplySkin();
    RasterWindows raster;
    MainWindow window;
    window.OpenCommandLineFile(arg.isEmpty() ? nullptr : arg.constData());
    window.show();
    // The window icon loads the image plug-ins, which the first paint does not need; the kept dialogs are built
    // when first opened. (Also the start-up benchmark's probe: NELTA_STARTUP_MARK.)
    AfterFirstPaint(&window,
                    [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/NeltaPlayer/Resources/logo.png"))); });
    return app.exec();
}
