#include "ServerPort.h"
#include "StagedProgram.h"
#include "TrayDesktop.h"
#include "XsmpSessionManager.h"

#include <QApplication>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

constexpr int kWaitMs = 60000;

QString LogText(const QString& folder, const QString& program)
{
    QDirIterator it(folder, {program + QStringLiteral(".log")}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext())
        return QString();
    QFile file(it.next());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool Listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(2000);
}

QStringList XdoTool(const QStringList& args)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    if (!xdotool.waitForFinished(10000) || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
        return QStringList();
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The sizes of the windows of process pid that show on the X server, by window id.
QMap<QString, QSize> VisibleWindows(qint64 pid)
{
    QMap<QString, QSize> windows;
    for (const QString& id : XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--pid"), QString::number(pid)})) {
        QSize size;
        for (const QString& line : XdoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                size.setWidth(line.mid(6).toInt());
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                size.setHeight(line.mid(7).toInt());
        }
        windows.insert(id, size);
    }
    return windows;
}

// Shows a console kept in the tray as the operator does, with a click on its icon in the panel (its one small
// window on screen), until its own window shows.
bool ShowFromTray(qint64 pid)
{
    constexpr int kIcon = 64;
    constexpr int kWindow = 400;
    return QTest::qWaitFor(
        [pid] {
            const QMap<QString, QSize> windows = VisibleWindows(pid);
            for (const QSize& size : windows)
                if (size.width() >= kWindow)
                    return true;
            for (auto it = windows.begin(); it != windows.end(); ++it)
                if (it.value().width() <= kIcon && it.value().height() <= kIcon)
                    XdoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), it.key(), QStringLiteral("4"),
                             QStringLiteral("4"), QStringLiteral("click"), QStringLiteral("1")});
            QTest::qWait(500);
            return false;
        },
        kWaitMs);
}

} // namespace

// A desktop log-out through the session manager: it asks each program to save (commit data), and ends it once none
// cancelled. Each program saves and ends on its own, with a tray or without: no question, no cancelled log-out.
class TestConsoleLogout : public QObject
{
    Q_OBJECT

public:
    explicit TestConsoleLogout(TrayDesktop& desktop) : m_desktop(desktop) {}

private:
    TrayDesktop& m_desktop;
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;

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
        // each program says "painted" on its standard output once its window is up
        m_env.insert(QStringLiteral("NELTA_STARTUP_MARK"), QStringLiteral("1"));
        QVERIFY(OwnFolders(m_env, m_dir.path()));
        QVERIFY(StageProgram(m_dir.filePath(QStringLiteral("NeltaPlayer")), QStringLiteral("NeltaPlayer"),
                             QStringLiteral(NELTA_PLAYER_PROGRAM), QStringLiteral(NELTA_RESOURCE_STAGE),
                             QStringLiteral(NELTA_SOURCE_DIR "/player/stage"), 0));
        QVERIFY(CopyTree(QStringLiteral(NELTA_PLAYER_DATA), m_dir.filePath(QStringLiteral("NeltaPlayer/data"))));
    }

    void logOutEndsTheProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("tray");
        const struct {
            const char* name;
            const char* path;
            const char* stage;
        } consoles[] = {{"DalixServer", DALIX_SERVER_PROGRAM, "recordserver"},
                        {"NeltaServer", NELTA_SERVER_PROGRAM, "mgmtserver"},
                        {"TamsuServer", TAMSU_SERVER_PROGRAM, "eventserver"}};
        for (const auto& c : consoles) {
            QTest::addRow("%s in the tray", c.name) << c.name << c.path << c.stage << true;
            QTest::addRow("%s without a tray", c.name) << c.name << c.path << c.stage << false;
        }
        QTest::newRow("NeltaPlayer") << QStringLiteral("NeltaPlayer") << QString() << QString() << false;
    }

    // Regression: Qt's fallback session management closed every window at the save request; a console hid to the
    // tray or asked the Exit question, which refused the close and cancelled the whole log-out.
    void logOutEndsTheProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, path);
        QFETCH(QString, stage);
        QFETCH(bool, tray);
        if (tray)
            QVERIFY(m_desktop.StartPanel());
        else
            m_desktop.StopPanel();
        QTRY_COMPARE_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), tray, 20000);
        const quint16 port = path.isEmpty() ? 0 : FreeServerPort();
        if (port) {
            QDir(m_dir.filePath(program)).removeRecursively();
            QVERIFY(StageProgram(m_dir.filePath(program), program, path, QStringLiteral(NELTA_RESOURCE_STAGE),
                                 QStringLiteral(NELTA_SOURCE_DIR "/") + stage + QStringLiteral("/stage"), port));
        }
        const QString logs = m_env.value(QStringLiteral("NELTA_LOG_DIR"));
        QDir(logs).removeRecursively();
        QVERIFY(QDir().mkpath(logs));

        XsmpSessionManager manager;
        QVERIFY2(manager.Problem().isEmpty(), qPrintable(manager.Problem()));
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("SESSION_MANAGER"), manager.Address());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.filePath(program));
        process.start(m_dir.filePath(program + QLatin1Char('/') + program), QStringList());
        QVERIFY(process.waitForStarted(10000));
        const auto stop = qScopeGuard([&process] {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(5000);
            }
        });
        // Up: a console in the tray paints nothing, but its service listens.
        QTRY_VERIFY_WITH_TIMEOUT(process.state() != QProcess::Running ||
                                     (port ? Listening(port) : process.peek(64).contains("painted")),
                                 kWaitMs);
        QCOMPARE(process.state(), QProcess::Running);
        QTRY_COMPARE_WITH_TIMEOUT(manager.Clients(), 1, kWaitMs);
        // The operator has the console's window open.
        if (tray)
            QVERIFY(ShowFromTray(process.processId()));

        manager.LogOut();
        QTRY_VERIFY_WITH_TIMEOUT(manager.saveDone + manager.saveFailed > 0 || process.state() != QProcess::Running,
                                 kWaitMs);
        // saved without asking to interact, and the log-out goes on
        const QString counts = QStringLiteral("interaction asked %1, log-out cancelled %2, saved %3, not saved %4")
                                   .arg(manager.interactRequests)
                                   .arg(manager.cancelled)
                                   .arg(manager.saveDone)
                                   .arg(manager.saveFailed);
        QVERIFY2(manager.interactRequests == 0 && manager.cancelled == 0 && manager.saveDone == 1, qPrintable(counts));
        QCOMPARE(process.state(), QProcess::Running);

        manager.Die();
        QVERIFY2(process.waitForFinished(kWaitMs), qPrintable(LogText(logs, program)));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        if (!path.isEmpty()) {
            const QString log = LogText(logs, program);
            QVERIFY2(log.contains(QLatin1String("the desktop session ends")), qPrintable(log));
            QVERIFY2(log.contains(QLatin1String("the service has stopped")), qPrintable(log));
        }
    }
};

int main(int argc, char** argv)
{
    // As the tray-host test: no session bus, so the icon docks in the X server's tray panel; and the test itself
    // is no client of any session manager.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("SESSION_MANAGER");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QStandardPaths::setTestModeEnabled(true);
    TrayDesktop desktop;
    qputenv("QT_QPA_PLATFORM", desktop.Start() ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestConsoleLogout test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_console_logout.moc"
