#include "../mgmtserver/MgmtTestEnv.h"
#include "DalixRecordServer.h"
#include "LxSEvent.h"
#include "LxSRecord.h"
#include "LxSServer.h"
#include "NeltaServer.h"
#include "NeltaUtility.h"
#include "NotifierManager.h"
#include "ServerData.h"
#include "TamsuApplication.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QResource>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace
{

// A child process that dies with this one, even when this one is killed by the test runner's timeout.
// keepFd stays open in the child (the other end of a pipe); -1 for none.
pid_t SpawnTied(const QStringList& args, int keepFd = -1)
{
    std::vector<QByteArray> bytes;
    for (const QString& arg : args)
        bytes.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    execvp(argv[0], argv.data());
    _exit(127);
}

void StopChild(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// An X server of the test's own on a free display, with a panel holding a system tray (XEmbed, owner of
// _NET_SYSTEM_TRAY_S0). Both end with the test, whatever way it ends.
class TrayDesktop
{
public:
    ~TrayDesktop()
    {
        StopChild(m_tray);
        StopChild(m_server);
    }

    // Before the application connects: on success DISPLAY names the new server.
    bool Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (xvfb.isEmpty() || trayer.isEmpty()) {
            m_missing = QStringLiteral("needs Xvfb (package xvfb) and trayer (package trayer) on PATH");
            return false;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            m_problem = QStringLiteral("no pipe for Xvfb's display number");
            return false;
        }
        // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
        m_server = SpawnTied({xvfb, QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")},
                             fds[1]);
        close(fds[1]);
        const QByteArray display = ReadLine(fds[0], 20000);
        close(fds[0]);
        if (m_server < 0 || display.isEmpty()) {
            m_problem = QStringLiteral("Xvfb did not start");
            return false;
        }
        qputenv("DISPLAY", ":" + display);
        m_tray = SpawnTied({trayer, QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                            QStringLiteral("--height"), QStringLiteral("28")});
        if (m_tray < 0) {
            m_problem = QStringLiteral("trayer did not start");
            return false;
        }
        return true;
    }

    // Why the test cannot run here (the programs are not installed).
    QString Missing() const { return m_missing; }
    // Why they did not start although installed.
    QString Problem() const { return m_problem; }

private:
    static QByteArray ReadLine(int fd, int timeoutMs)
    {
        QByteArray line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!line.contains('\n')) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
                return QByteArray();
            char buffer[32];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return QByteArray();
            line.append(buffer, int(n));
        }
        return line.left(line.indexOf('\n')).trimmed();
    }

    pid_t m_server = -1;
    pid_t m_tray = -1;
    QString m_missing;
    QString m_problem;
};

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
    explicit TestTrayHost(const TrayDesktop& desktop) : m_desktop(desktop) {}

private:
    const TrayDesktop& m_desktop;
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
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool (package xdotool) on PATH");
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

    void cleanup()
    {
        if (m_window)
            m_consoles.at(m_open).close(m_window);
        m_window = nullptr;
        CloseBalloons();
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
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTrayHost test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_console_trayhost.moc"
