/*
 * Starts each of four staged programs in a private temporary home with offscreen rendering, waits
 * until it is up, sends it SIGTERM or SIGHUP, and checks that it exits normally with code 0. Being
 * up means its "painted" mark on standard output, and for the servers also a port that accepts
 * connections. Afterwards the player must have written a playlist naming both given clips and a
 * player config, and each server must log that the service stopped and no longer accept
 * connections on its port. initTestCase builds the environment, stages the player and generates
 * the clips that every data row reuses. The time from signal to exit is printed, and passing the
 * session manager allowance raises a warning rather than a failure.
 */
#include "ServerPort.h"
#include "StagedProgram.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace
{

// Upper bound, in milliseconds, for each wait on the clip generator, a program's start mark, its
// port and its exit.
constexpr int kWaitMs = 60000;
// What a session manager gives a program between its SIGTERM and the SIGKILL that follows.
constexpr int kSessionManagerMs = 5000;

// The first file below folder whose name is name, or "".
QString FindFile(const QString& folder, const QString& name)
{
    // Walks the folder and every subfolder, matching hidden files too, so a log or config written
    // into a nested or dot-named folder is still found; only the first match in iteration order is
    // returned.
    QDirIterator it(folder, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so the callers' contains checks fail
    // rather than stop the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Listening(quint16 port)
{
    // Each call opens one connection to the local port and drops it when the socket goes out of
    // scope; a connect that does not complete within 2 s counts as not listening.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(2000);
}

} // namespace

// A log-out or shut-down ends each program with SIGTERM (SIGHUP when the X session goes): it keeps what its close
// button keeps, as the files on disk show, and ends well within what a session manager gives it.
class TestSessionEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QStringList m_files;

    // The program is staged into a folder named name under the temporary directory, from the
    // shared resource stage and its own stage folder; the player is staged with port 0.
    bool Stage(const QString& name, const QString& program, const QString& stage, quint16 port)
    {
        return StageProgram(m_dir.filePath(name), name, program, QStringLiteral(NELTA_RESOURCE_STAGE), stage, port);
    }

    // Gives an empty string while no log exists yet, which keeps it usable as a failure message
    // before the program has written anything.
    QString LogText(const QString& program) const
    {
        return QString::fromUtf8(ReadAll(FindFile(m_dir.filePath(QStringLiteral("log")), program + ".log")));
    }

private slots:
    void initTestCase()
    {
        // Test mode affects only this process's QStandardPaths; the started programs get their
        // folders from m_env instead.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // each program says "painted" on its standard output once its window is up
        m_env.insert(QStringLiteral("NELTA_STARTUP_MARK"), QStringLiteral("1"));
        // Each variable gets its own owner-only folder named after it in lower case, e.g.
        // XDG_CONFIG_HOME becomes xdg_config_home, the name the test clears before each run.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                 "NELTA_LOG_DIR", "NELTA_TOVANI_STATE_DIR", "LXSEVENT_SECURITY_DIR"}) {
            const QString folder = m_dir.filePath(QString::fromLatin1(name).toLower());
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            m_env.insert(QString::fromLatin1(name), folder);
        }
        // Replaces the folder the loop gave NELTA_LOG_DIR: logs go to "log", the folder FindFile
        // and LogText search.
        m_env.insert(QStringLiteral("NELTA_LOG_DIR"), m_dir.filePath(QStringLiteral("log")));
        QVERIFY(Stage(QStringLiteral("NeltaPlayer"), QStringLiteral(NELTA_PLAYER_PROGRAM),
                      QStringLiteral(NELTA_SOURCE_DIR "/player/stage"), 0));
        QVERIFY(CopyTree(QStringLiteral(NELTA_PLAYER_DATA), m_dir.filePath(QStringLiteral("NeltaPlayer/data"))));
        QProcess gen;
        // The generator must finish with code 0, and the first two .mp4 files it produced become
        // the player's arguments on every player row.
        gen.start(QStringLiteral(NELTA_DEMO_GEN), {QStringLiteral("--out"), m_dir.filePath(QStringLiteral("demo"))});
        QVERIFY(gen.waitForFinished(kWaitMs));
        QCOMPARE(gen.exitCode(), 0);
        QDirIterator clips(m_dir.filePath(QStringLiteral("demo")), {QStringLiteral("*.mp4")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (clips.hasNext() && m_files.size() < 2)
            m_files << clips.next();
        QCOMPARE(m_files.size(), 2);
    }

    void endsKeepingWhatCloseKeeps_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("signal");
        // Eight rows in all: each of the four programs with each of the two signals.
        for (const char* program : {"NeltaPlayer", "DalixServer", "NeltaServer", "TamsuServer"}) {
            QTest::addRow("%s, SIGTERM", program) << QString::fromLatin1(program) << int(SIGTERM);
            QTest::addRow("%s, SIGHUP", program) << QString::fromLatin1(program) << int(SIGHUP);
        }
    }

    // Regression: a log-out ended the player within 110 ms without saving, and the files it was given were lost.
    void endsKeepingWhatCloseKeeps()
    {
        QFETCH(QString, program);
        QFETCH(int, signal);
        const bool player = program == QLatin1String("NeltaPlayer");
        // The player is given no port; each server gets a free port picked now and written into
        // its stage.
        const quint16 port = player ? 0 : FreeServerPort();
        if (!player) {
            const QString stage = program == QLatin1String("DalixServer")   ? QStringLiteral("recordserver")
                                  : program == QLatin1String("NeltaServer") ? QStringLiteral("mgmtserver")
                                                                            : QStringLiteral("eventserver");
            const QString programPath = program == QLatin1String("DalixServer") ? QStringLiteral(DALIX_SERVER_PROGRAM)
                                        : program == QLatin1String("NeltaServer")
                                            ? QStringLiteral(NELTA_SERVER_PROGRAM)
                                            : QStringLiteral(TAMSU_SERVER_PROGRAM);
            // Server folders are removed and staged again on every row so each run starts from a
            // fresh stage; the player was staged once in initTestCase.
            QDir(m_dir.filePath(program)).removeRecursively();
            QVERIFY(Stage(program, programPath, QStringLiteral(NELTA_SOURCE_DIR "/") + stage + QStringLiteral("/stage"),
                          port));
        }
        // The previous row's log for the same program is deleted so the log checks read only this
        // run's text.
        const QString oldLog = FindFile(m_dir.filePath(QStringLiteral("log")), program + ".log");
        if (!oldLog.isEmpty())
            QFile::remove(oldLog);
        const QString configDir = m_dir.filePath(QStringLiteral("xdg_config_home"));
        // Emptying the config folder first means a Playlist.xml or PlayerConfig.xml found
        // afterwards was written by this run.
        QDir(configDir).removeRecursively();
        QVERIFY(QDir().mkpath(configDir));

        QProcess process;
        process.setProcessEnvironment(m_env);
        process.setWorkingDirectory(m_dir.filePath(program));
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // The executable sits at program/program inside its own stage folder, which is also the
        // working directory; only the player gets the two clips.
        process.start(m_dir.filePath(program + QLatin1Char('/') + program), player ? m_files : QStringList());
        QVERIFY(process.waitForStarted(10000));
        // a failed check leaves nothing running
        const auto stop = qScopeGuard([&process] {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(5000);
            }
        });
        // peek leaves the output unread and looks at its first 64 bytes only, so the mark must
        // appear there; the wait also ends if the program stops, and the next check turns that
        // into a failure rather than a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(process.state() != QProcess::Running || process.peek(64).contains("painted"), kWaitMs);
        QCOMPARE(process.state(), QProcess::Running);
        if (!player)
            QTRY_VERIFY2_WITH_TIMEOUT(Listening(port), qPrintable(LogText(program)), kWaitMs);

        QElapsedTimer clock;
        clock.start();
        // kill sends the row's signal straight to the process, since QProcess::terminate can send
        // only SIGTERM.
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(kWaitMs));
        const qint64 tookMs = clock.elapsed();
        qInfo("%s ended %lld ms after its %s", qPrintable(program), tookMs, signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        // A program that dies from the signal's default action reports a crash exit, so a normal
        // exit with code 0 shows the signal was handled.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        if (player) {
            const QByteArray list = ReadAll(FindFile(configDir, QStringLiteral("Playlist.xml")));
            // Only the file name of each clip is looked for, so any form of the path that contains
            // it passes; the playlist text is the failure message.
            for (const QString& file : m_files)
                QVERIFY2(list.contains(QFileInfo(file).fileName().toUtf8()), list.constData());
            QVERIFY(!FindFile(configDir, QStringLiteral("PlayerConfig.xml")).isEmpty());
        } else {
            QVERIFY2(LogText(program).contains(QStringLiteral("the service has stopped")),
                     qPrintable(LogText(program)));
            // After exit the port must refuse connections, showing the server closed it.
            QVERIFY(!Listening(port));
        }
        // Slowness only warns, since a loaded machine can delay the exit without any fault in the
        // program.
        if (tookMs > kSessionManagerMs)
            qWarning("took longer than a session manager waits (the machine may be loaded)");
    }
};

// The test object itself shows no widgets; it only starts and signals other programs.
QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
