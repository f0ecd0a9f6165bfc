#include "../mgmtserver/MgmtTestEnv.h"
#include "CloseRoads.h"
#include "ConsoleShell.h"
#include "DalixRecordServer.h"
#include "LxSEvent.h"
#include "LxSRecord.h"
#include "LxSServer.h"
#include "MessageBox.h"
#include "NeltaServer.h"
#include "NeltaUtility.h"
#include "NotifierManager.h"
#include "OpenGlDriver.h"
#include "ServerData.h"
#include "ServerExiting.h"
#include "TamsuApplication.h"
#include "TrayDesktop.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QResource>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <map>

namespace
{

// The texts of the tray's balloons as they show.
class BalloonWatch : public QObject
{
public:
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("QBalloonTip"))
            for (const QLabel* label : watched->findChildren<QLabel*>())
                texts << label->text();
        return false;
    }
};

// One console as the test drives it.
struct Console {
    std::function<QWidget*()> open;
    std::function<bool(QWidget*)> started;
    std::function<void(QWidget*)> close;
};

} // namespace

class TestTrayHost : public QObject
{
    Q_OBJECT

public:
    explicit TestTrayHost(TrayDesktop& desktop) : m_desktop(desktop) {}

private:
    TrayDesktop& m_desktop;
    QTemporaryDir m_dir;
    std::map<QString, Console> m_consoles;
    QWidget* m_window = nullptr;
    QString m_open;
    bool m_showed = false;
    BalloonWatch m_balloons;

    void AddConsoles()
    {
        m_consoles[QStringLiteral("DalixServer")] = {
            [] {
                QSettings(QStringLiteral("dalixconfig.ini"), QSettings::IniFormat)
                    .setValue(QStringLiteral("port"), FreePort());
                return new DalixRecordServer;
            },
            [](QWidget* w) { return static_cast<DalixRecordServer*>(w)->ServiceStartRan(); },
            [](QWidget* w) {
                delete w;
                LxSRStop();
            }};
        m_consoles[QStringLiteral("NeltaServer")] = {
            [] {
                QSettings settings(QLatin1String(kServerSettingsFile), QSettings::IniFormat);
                settings.clear();
                settings.setValue(QStringLiteral("PgConfigData/port"), FreePort());
                settings.sync();
                ServerDataSet::Release();
                return new NeltaServer;
            },
            [](QWidget* w) { return static_cast<NeltaServer*>(w)->ServerStartRan(); },
            [](QWidget* w) {
                static_cast<NeltaServer*>(w)->State().StopAndRelease();
                delete w;
            }};
        m_consoles[QStringLiteral("TamsuServer")] = {
            [] {
                QSettings settings(QStringLiteral("TamsuServer.ini"), QSettings::IniFormat);
                settings.setValue(QStringLiteral("port"), FreePort());
                settings.setValue(QStringLiteral("EventHost/PathDbs"), QStringLiteral("data/dbs"));
                settings.setValue(QStringLiteral("EventHost/PathPic"), QStringLiteral("data/pic"));
                settings.sync();
                return new TamsuApplication;
            },
            [](QWidget* w) { return static_cast<TamsuApplication*>(w)->ServerStartRan(); },
            [](QWidget* w) {
                delete w;
                LxSEInvalidate();
            }};
    }

    QSystemTrayIcon* Tray() const { return m_window->findChild<QSystemTrayIcon*>(); }

    // The console named in the row; whether its server start ran. m_showed tells whether it showed meanwhile.
    bool Open()
    {
        QFETCH(QString, console);
        m_open = console;
        const Console& c = m_consoles.at(console);
        m_window = c.open();
        m_showed = m_window->isVisible();
        return QTest::qWaitFor(
            [&] {
                m_showed = m_showed || m_window->isVisible();
                return c.started(m_window);
            },
            20000);
    }

    // What brings the OpenGL driver into this process: its libraries when mapped (they stay once loaded, so a
    // window already gone still shows), and the windows that are not plain raster surfaces.
    static QStringList OpenGlUsers()
    {
        QStringList users = OpenGlDriverMapped();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() && w->windowHandle()->surfaceType() != QSurface::RasterSurface)
                users << QStringLiteral("%1 \"%2\"")
                             .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        return users;
    }

    // Answers No to the exit question on screen as a hand would, and says it was asked; stops when destroyed.
    static std::unique_ptr<QTimer> AnswerNo(bool* asked)
    {
        INFRA::MessageBox::ClearTestAnswers();
        auto answer = std::make_unique<QTimer>();
        connect(answer.get(), &QTimer::timeout, [asked] {
            auto* box = qobject_cast<INFRA::MessageBox*>(QApplication::activeModalWidget());
            if (box && box->windowHandle() && box->windowHandle()->isExposed() &&
                box->ButtonFor(INFRA::MessageBox::No)) {
                *asked = true;
                box->ButtonFor(INFRA::MessageBox::No)->click();
            }
        });
        answer->start(50);
        return answer;
    }

    static void CloseBalloons()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QBalloonTip"))
                w->close();
    }

    // Where the icon sits on screen once the panel has taken it in and stopped moving it (the panel grows
    // and moves to its edge as an icon docks); an invalid rectangle if it never settles.
    QRect DockedIcon() const
    {
        // The start message's balloon points at the icon; a click must not land on it.
        CloseBalloons();
        QRect last;
        int same = 0;
        const bool settled = QTest::qWaitFor(
            [&] {
                QWindow* window = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("QSystemTrayIconSys") && w->isVisible())
                        window = w->windowHandle();
                const QRect now = Tray()->geometry();
                // The panel stands at the right end of the top edge.
                const bool docked = window && window->isExposed() && now.left() > 0 && !now.isEmpty();
                same = docked && now == last ? same + 1 : 0;
                last = now;
                return same >= 3;
            },
            20000);
        return settled ? last : QRect();
    }

    // A real pointer event through the X server, as a user's hand would make it. The server takes the move
    // and the click in order, so the click lands where the pointer went.
    static bool Click(const QPoint& global, int button)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                       QStringLiteral("click"), QString::number(button)});
        return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
               xdotool.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        if (!m_desktop.Missing().isEmpty())
            QSKIP(qPrintable(m_desktop.Missing()));
        if (!m_desktop.Problem().isEmpty())
            QFAIL(qPrintable(m_desktop.Problem()));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 20000);

        QVERIFY(m_dir.isValid());
        UseTemporaryEnvironment(m_dir);
        qputenv("LXSEVENT_SECURITY_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("security"))));
        LxSSetIdentityFile(QFile::encodeName(m_dir.filePath(QStringLiteral("identity.pem"))).constData());
        QCOMPARE(LxSSetDefaultPassword("test-Passw0rd"), 0);
        QDir::setCurrent(m_dir.path());
        NeltaUtility::SetModuleFolder(m_dir.path());
        // The record engine with no disks, on loopback.
        const QString engine = m_dir.filePath(QStringLiteral("dalixengine.ini"));
        QSettings(engine, QSettings::IniFormat).setValue(QStringLiteral("engine/listen"), QStringLiteral("127.0.0.1"));
        LxSRSetConfigFile(engine.toUtf8().constData());
        LxSRInitialize();
        // The icons and the language files, as the programs find them beside the executable.
        QVERIFY(QResource::registerResource(QStringLiteral(NELTA_RESOURCE_STAGE "/neltares.xdll")));
        const QDir languages(QStringLiteral(NELTA_RESOURCE_STAGE "/Languages"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Languages")));
        for (const QString& file : languages.entryList(QDir::Files))
            QVERIFY(QFile::copy(languages.filePath(file), m_dir.filePath(QStringLiteral("Languages/") + file)));
        qApp->installEventFilter(&m_balloons);
        AddConsoles();
    }

    void cleanupTestCase() { LxSRInvalidate(); }

    void init()
    {
        INFRA::NotifierManager::instance()->ClearHistory();
        m_balloons.texts.clear();
    }

    // Whatever a case showed, the X server offers GLX: each window must have stayed a raster window.
    void cleanup()
    {
        const QStringList gl = OpenGlUsers();
        if (m_window)
            m_consoles.at(m_open).close(m_window);
        m_window = nullptr;
        CloseBalloons();
        QVERIFY2(gl.isEmpty(), qPrintable(QStringLiteral("OpenGL in use: ") + gl.join(QStringLiteral(", "))));
    }

    void startsInTheTray_data()
    {
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("message");
        QTest::newRow("DalixServer") << QStringLiteral("DalixServer") << QStringLiteral("K3744_DalixStart");
        QTest::newRow("NeltaServer") << QStringLiteral("NeltaServer") << QStringLiteral("K4504_NeltaServerSuccess");
        QTest::newRow("TamsuServer") << QStringLiteral("TamsuServer") << QStringLiteral("K5028_TamsuStart");
    }

    // With a tray the window waits there, the title bar keeps no menu of its own, and the start message is
    // the tray's balloon, not a notice on screen.
    void startsInTheTray()
    {
        QVERIFY(Open());
        QVERIFY(!m_showed);
        QWidget* title = m_window->findChild<QWidget*>(QStringLiteral("titleWidget"));
        QVERIFY(title);
        QVERIFY(title->actions().isEmpty());
        QVERIFY(title->contextMenuPolicy() != Qt::ActionsContextMenu);
        QVERIFY(Tray()->isVisible());
        QFETCH(QString, message);
        QTRY_VERIFY(m_balloons.texts.contains(QObject::tr(message.toLatin1().constData())));
        QVERIFY(INFRA::NotifierManager::instance()->History().isEmpty());
    }

    void windowsOfEveryKind_data() { startsInTheTray_data(); }

    // Besides the window in the tray, its icon, balloon and menu: the exit question (answered No), a notice on
    // screen (the start message where there is no tray) and the exiting notice. cleanup checks they stayed raster.
    void windowsOfEveryKind()
    {
        QVERIFY(Open());
        QTRY_VERIFY(!m_balloons.texts.isEmpty());
        QMenu* menu = Tray()->contextMenu();
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->hide();

        bool asked = false;
        {
            const std::unique_ptr<QTimer> answer = AnswerNo(&asked);
            menu->actions().last()->trigger();
        }
        QVERIFY(asked);
        QVERIFY(m_window->findChild<QSystemTrayIcon*>());

        INFRA::NotifierManager::instance()->notify(QStringLiteral("title"), QStringLiteral("text"));
        QTRY_VERIFY(!INFRA::NotifierManager::instance()->VisibleNotices().isEmpty());
        QVERIFY(QTest::qWaitForWindowExposed(INFRA::NotifierManager::instance()->VisibleNotices().first()));
        for (QWidget* notice : INFRA::NotifierManager::instance()->VisibleNotices())
            notice->close();

        // The shell keeps the one exiting notice until the process ends.
        INFRA::ServerExiting* exiting = ShowExitingNotice();
        QVERIFY(QTest::qWaitForWindowExposed(exiting));
        exiting->hide();
    }

    void trayMenu_data()
    {
        QTest::addColumn<QString>("console");
        QTest::addColumn<bool>("shown");
        for (const char* name : {"DalixServer", "NeltaServer", "TamsuServer"}) {
            QTest::addRow("%s hidden", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s shown", name) << QString::fromLatin1(name) << true;
        }
    }

    void clickShowsTheWindow_data() { startsInTheTray_data(); }

    // A left click on the icon brings the window back from the tray.
    void clickShowsTheWindow()
    {
        QVERIFY(Open());
        const QRect icon = DockedIcon();
        QVERIFY2(icon.isValid(), "the icon did not settle in the panel");
        QVERIFY(Click(icon.center(), 1));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void closeHidesToTheTray_data()
    {
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("road");
        for (const char* name : {"DalixServer", "NeltaServer", "TamsuServer"}) {
            for (const QString& road : CloseRoads())
                QTest::addRow("%s, %s", name, qPrintable(road)) << QString::fromLatin1(name) << road;
            QTest::addRow("%s, Alt+F4 typed", name) << QString::fromLatin1(name) << QStringLiteral("Alt+F4 typed");
        }
    }

    // With a tray a close hides the window there, as the minimise button does: no question, the service runs on, and
    // the icon brings the window back. "Alt+F4 typed" is the key pressed on the X server, with no window manager to
    // take it.
    void closeHidesToTheTray()
    {
        QFETCH(QString, road);
        QVERIFY(Open());
        INFRA::MessageBox::ClearTestHistory();
        const QRect icon = DockedIcon();
        QVERIFY2(icon.isValid(), "the icon did not settle in the panel");
        m_window->showNormal();
        m_window->move(0, icon.bottom() + 20);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        if (road == QLatin1String("Alt+F4 typed")) {
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window));
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
            QVERIFY(xdotool.waitForFinished(10000) && xdotool.exitCode() == 0);
        } else {
            QVERIFY(CloseBy(m_window, road));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 10000);
        QVERIFY(INFRA::MessageBox::TestHistory().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(Tray() && Tray()->isVisible());
        QVERIFY(Click(icon.center(), 1));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), 10000);
    }

    // A right click on the icon opens the menu whether the window shows or not; its first entry shows it.
    void trayMenu()
    {
        QFETCH(bool, shown);
        QVERIFY(Open());
        const QRect icon = DockedIcon();
        QVERIFY2(icon.isValid(), "the icon did not settle in the panel");
        if (shown) {
            m_window->showNormal();
            // Without a window manager nothing keeps the panel above the window: keep them apart.
            m_window->move(0, icon.bottom() + 20);
            QVERIFY(QTest::qWaitForWindowExposed(m_window));
        }
        QMenu* menu = Tray()->contextMenu();
        QVERIFY(menu && !menu->actions().isEmpty());
        QVERIFY(Click(icon.center(), 3));
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(Click(menu->mapToGlobal(menu->actionGeometry(menu->actions().first()).center()), 1));
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 10000);
        QTRY_VERIFY(m_window->isVisible());
    }

    void windowManagerCloses_data()
    {
        QTest::addColumn<QString>("console");
        QTest::addColumn<bool>("tray");
        for (bool tray : {true, false})
            for (const char* name : {"DalixServer", "NeltaServer", "TamsuServer"})
                QTest::addRow("%s, %s", name, tray ? "tray" : "no tray") << QString::fromLatin1(name) << tray;
    }

    // Under openbox the consoles, splash screens it neither focused nor closed, showed no close and ignored Alt+F4.
    // Now its close (Alt+F4 typed on the focused console) hides the window to the tray, or without a tray asks the
    // Exit question, where No leaves it shown. The last cases: the desktop keeps its window manager, the rows without
    // a tray lose the panel.
    void windowManagerCloses()
    {
        QFETCH(bool, tray);
        if (!m_desktop.StartWindowManager())
            QSKIP("needs openbox and xprop (packages openbox, x11-utils) on PATH");
        if (!tray) {
            m_desktop.StopPanel();
            QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 20000);
        }
        QVERIFY(Open());
        m_window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        CloseSpy spy;
        m_window->installEventFilter(&spy);
        INFRA::MessageBox::ClearTestHistory();
        bool asked = false;
        {
            const std::unique_ptr<QTimer> answer = AnswerNo(&asked);
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
            QVERIFY(xdotool.waitForFinished(10000) && xdotool.exitCode() == 0);
            if (tray)
                QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 10000);
            else
                QTRY_VERIFY_WITH_TIMEOUT(asked, 10000);
        }
        // The window manager's close, not the window's own shortcut.
        QCOMPARE(spy.spontaneous, QList<bool>{true});
        QCOMPARE(asked, !tray);
        QCOMPARE(m_window->isVisible(), !tray);
        QVERIFY(m_consoles.at(m_open).started(m_window));
    }
};

int main(int argc, char** argv)
{
    // The consoles run on a real X server with a tray, not offscreen. There is no session bus: Qt would hand
    // the icon to a D-Bus StatusNotifier host first, and this test is about the XEmbed tray on the X server.
    // libdbus also looks for a bus in $XDG_RUNTIME_DIR, so that is an empty folder of the test's own.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    TrayDesktop desktop;
    qputenv("QT_QPA_PLATFORM", desktop.Start() ? "xcb" : "offscreen");
    // As the programs start.
    UseRasterWindows();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTrayHost test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_console_trayhost.moc"
