#include "ConsoleFirstPaint.h"
#include "LxSysSessionEnd.h"
#include "MainWindow.h"
#include "NeltaDebug.h"
#include "PlayerConfig.h"
#include "PlayerInstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QResource>

int main(int argc, char** argv)
{
    NeltaDBG_CaptureQtMessages();
    UseRasterWindows();
    QApplication app(argc, argv);
    // Made at once, so that a log-out's SIGTERM or SIGHUP from here on waits for the event loop and ends the
    // player through the save below.
    LxSys::SessionEnd session;
    // the names are paths as the operator wrote them, relative to where the player was started
    QStringList names;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        names << QFileInfo(arg).absoluteFilePath();
    // One player owns the lists: a later start hands its names to it and ends. One that is not answered starts on
    // its own; the saves of both merge what the other wrote.
    PlayerInstance instance;
    if (!instance.IsOwner()) {
        if (instance.HandOver(names))
            return 0;
        NELTA_LOG(NELTA_DBG_WARNING, "the running player did not answer: this one starts as well");
    }
    // Listening from the start: a start meanwhile is answered once the loop runs, if it still waits then; one that
    // gave up first opens its names itself, and this player drops them.
    MainWindow* target = nullptr;
    QStringList early;
    if (instance.IsOwner())
        instance.Listen([&target, &early](const QStringList& paths) {
            if (!target) {
                early += paths;
                return;
            }
            target->OpenCommandLineNames(paths);
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
    QDir::setCurrent(CPlayerConfig::AppDir());
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    config->Load();
    // Snapshots, clips and downloads a player that was killed left half-placed go to their names now.
    config->RecoverPlacings();
    // What the close button saves is saved when the desktop session ends as well: when the session manager asks,
    // and when the application quits for any reason (a SIGTERM or SIGHUP makes it quit).
    const auto save = [config](const char* why) {
        if (!config->Save())
            NELTA_LOG(NELTA_DBG_ERROR, "the settings or play lists could not all be saved (%s)", why);
    };
    QObject::connect(&session, &LxSys::SessionEnd::SaveRequested, [save] { save("the session manager asks"); });
    QObject::connect(&session, &LxSys::SessionEnd::Quitting, [save] { save("the player quits"); });
    config->InstallLanguage(config->m_language);
    config->ApplyAppFont();
    QResource::registerResource(CPlayerConfig::AppDir() + QStringLiteral("/neltares.xdll"));
    // The style sheet before the first widget, so that each is polished once.
    config->ApplySkin();
    MainWindow window;
    window.OpenCommandLineNames(names + early);
    window.show();
    target = &window;
    // The window icon loads the image plug-ins, which the first paint does not need; the kept dialogs are built
    // when first opened. (Also the start-up benchmark's probe: NELTA_STARTUP_MARK.)
    AfterFirstPaint(&window,
                    [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/NeltaPlayer/Resources/logo.png"))); });
    return app.exec();
}
