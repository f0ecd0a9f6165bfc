#include "OpenGlDriver.h"
#include "ServerPort.h"
#include "StagedProgram.h"
#include "TrayDesktop.h"

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace
{

constexpr int kWaitMs = 60000;
constexpr char kBareWindow[] = "--bare-window";

// The windows of a process that show on the X server (xdotool finds them by their _NET_WM_PID). A window that goes
// while xdotool looks makes it fail: that look counts none, and the caller looks again.
int VisibleWindows(qint64 pid)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--pid"), QString::number(pid)});
    if (!xdotool.waitForFinished(10000) || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
        return 0;
    return xdotool.readAllStandardOutput().trimmed().split('\n').size();
}

void Stop(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

// Each program as it ships, started from a folder of its own on an X server that offers GLX: its first window (in
// the tray or on screen) and its start message leave the OpenGL driver out of the process, whatever the machine
// has installed. A bare Qt window on the same server loads the driver; where it does not, there is none to keep out.
class TestRasterWindows : public QObject
{
    Q_OBJECT

public:
    explicit TestRasterWindows(TrayDesktop& desktop) : m_desktop(desktop) {}

private:
    TrayDesktop& m_desktop;
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;

    // A program folder as the build stages it, with settings that keep its service on a free port.
    bool Stage(const QString& name, const QString& program, const QString& stage)
    {
        return StageProgram(m_dir.filePath(name), name, program, QStringLiteral(NELTA_RESOURCE_STAGE), stage,
                            FreeServerPort());
    }

    // Started in its folder; running once it shows that many windows, or null.
    std::unique_ptr<QProcess> Start(const QString& program, const QStringList& args, int windows)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->setWorkingDirectory(QFileInfo(program).absolutePath());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program, args);
        if (!process->waitForStarted(10000))
            return nullptr;
        const qint64 pid = process->processId();
        if (!QTest::qWaitFor([&] { return process->state() != QProcess::Running || VisibleWindows(pid) >= windows; },
                             kWaitMs) ||
            process->state() != QProcess::Running) {
            Stop(*process);
            qWarning("%s printed: %s", qPrintable(program), process->readAll().constData());
            return nullptr;
        }
        return process;
    }

    static QString Maps(const QProcess& process) { return QStringLiteral("/proc/%1/maps").arg(process.processId()); }

private slots:
    void initTestCase()
    {
        if (!m_desktop.Missing().isEmpty())
            QSKIP(qPrintable(m_desktop.Missing()));
        if (!m_desktop.Problem().isEmpty())
            QFAIL(qPrintable(m_desktop.Problem()));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_dir.isValid());

        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.remove(QStringLiteral("NELTA_STARTUP_MARK"));
        QVERIFY(OwnFolders(m_env, m_dir.path()));

        const auto bare = Start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kBareWindow)}, 1);
        QVERIFY2(bare, "a bare Qt window did not show");
        const QStringList driver = OpenGlDriverMapped(Maps(*bare));
        Stop(*bare);
        if (driver.isEmpty())
            QSKIP("a bare Qt window loads no OpenGL driver here: the machine has none to keep out");

        QVERIFY(Stage(QStringLiteral("DalixServer"), QStringLiteral(DALIX_SERVER_PROGRAM),
                      QStringLiteral(NELTA_SOURCE_DIR "/recordserver/stage")));
        QVERIFY(Stage(QStringLiteral("NeltaServer"), QStringLiteral(NELTA_SERVER_PROGRAM),
                      QStringLiteral(NELTA_SOURCE_DIR "/mgmtserver/stage")));
        QVERIFY(Stage(QStringLiteral("TamsuServer"), QStringLiteral(TAMSU_SERVER_PROGRAM),
                      QStringLiteral(NELTA_SOURCE_DIR "/eventserver/stage")));
        QVERIFY(Stage(QStringLiteral("NeltaPlayer"), QStringLiteral(NELTA_PLAYER_PROGRAM),
                      QStringLiteral(NELTA_SOURCE_DIR "/player/stage")));
        QVERIFY(CopyTree(QStringLiteral(NELTA_PLAYER_DATA), m_dir.filePath(QStringLiteral("NeltaPlayer/data"))));
    }

    void startWithoutTheDriver_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("tray");
        // In the tray: the icon and the start message's balloon. On screen: the window and the start notice.
        QTest::addColumn<int>("windows");
        for (const char* console : {"DalixServer", "NeltaServer", "TamsuServer"}) {
            QTest::addRow("%s in the tray", console) << QString::fromLatin1(console) << true << 2;
            QTest::addRow("%s without a tray", console) << QString::fromLatin1(console) << false << 2;
        }
        QTest::newRow("NeltaPlayer") << QStringLiteral("NeltaPlayer") << false << 1;
    }

    void startWithoutTheDriver()
    {
        QFETCH(QString, program);
        QFETCH(bool, tray);
        QFETCH(int, windows);
        if (tray)
            QVERIFY(m_desktop.StartPanel());
        else
            m_desktop.StopPanel();
        QTRY_COMPARE_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), tray, 20000);

        const auto process = Start(m_dir.filePath(program + QLatin1Char('/') + program), {}, windows);
        QVERIFY2(process, qPrintable(program + QStringLiteral(" did not come up")));
        const QStringList driver = OpenGlDriverMapped(Maps(*process));
        Stop(*process);
        QVERIFY2(driver.isEmpty(), qPrintable(driver.join(QLatin1Char(' '))));
    }
};

int main(int argc, char** argv)
{
    // The yardstick: a Qt window as any program makes it.
    if (argc > 1 && qstrcmp(argv[1], kBareWindow) == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.resize(400, 300);
        window.show();
        return app.exec();
    }
    // Without a session bus, as the tray-host test: the icon docks in the X server's tray panel. libdbus also
    // looks for a bus in $XDG_RUNTIME_DIR, so that is an empty folder of the test's own.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    TrayDesktop desktop;
    qputenv("QT_QPA_PLATFORM", desktop.Start() ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestRasterWindows test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_console_rasterwindows.moc"
