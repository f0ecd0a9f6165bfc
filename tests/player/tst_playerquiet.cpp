#include "StagedPlayer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Whether the process has FFmpeg's decoder mapped, which it loads at its first decode.
bool HasDecoded(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavcodec");
}

} // namespace

// NeltaPlayer as an operator starts it, from a program folder staged as the build stages it: neither its start nor
// playing a file prints anything on the terminal; its lines go to its debug log.
class TstPlayerQuiet : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_program;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.filePath("NeltaPlayer");
        QVERIFY(CopyTree(QStringLiteral(NELTA_SOURCE_DIR "/player/stage"), folder));
        QVERIFY(CopyTree(QStringLiteral(NELTA_PLAYER_DATA), folder + "/data"));
        m_program = folder + "/NeltaPlayer";
        QVERIFY(QFile::copy(QStringLiteral(NELTA_PLAYER_EXE), m_program));
        QProcess gen;
        gen.start(QStringLiteral(NELTA_DEMO_GEN), {"--out", folder});
        QVERIFY(gen.waitForFinished(60000));
        QCOMPARE(gen.exitCode(), 0);
    }

    void startAndPlayPrintNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("start") << QString();
        QTest::newRow("start and play") << "demo/sample_main.mp4";
    }

    void startAndPlayPrintNothing()
    {
        QFETCH(QString, file);
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("NELTA_LOG_DIR", m_dir.filePath("log"));
        env.remove("NELTA_STARTUP_MARK");
        QProcess player;
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::MergedChannels);
        // started from elsewhere, with the file as the operator would name it
        player.setWorkingDirectory(m_dir.path());
        player.start(m_program, file.isEmpty() ? QStringList() : QStringList{"NeltaPlayer/" + file});
        QVERIFY(player.waitForStarted(10000));
        if (!file.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(HasDecoded(player.processId()), 15000);
        // a second of playing (and of the once-a-second poll) after the start
        QTest::qWait(2500);
        QCOMPARE(player.state(), QProcess::Running);
        player.terminate();
        if (!player.waitForFinished(10000)) {
            player.kill();
            player.waitForFinished(5000);
        }
        QStringList printed = QString::fromLocal8Bit(player.readAll()).split('\n', Qt::SkipEmptyParts);
        // Qt's own audio layer says so when the machine runs no sound server, as this one may not: the machine's
        // word, not the player's
        if (!QFile::exists(runtime.filePath("pulse/native")))
            printed.removeAll(QStringLiteral("PulseAudioService: pa_context_connect() failed"));
        QVERIFY2(printed.isEmpty(), qPrintable(printed.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TstPlayerQuiet)
#include "tst_playerquiet.moc"
