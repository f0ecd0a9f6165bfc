/*
 * Tests Tovani, which keeps one <pid>.reg file per registered process in a state folder, holding
 * program= and pid= lines. Init writes the file and removes the files of processes that are gone.
 * TearDown removes the file of the pid it is given, and StateFolder and RegistrationFile name the
 * paths. initTestCase points the state folder at a temporary one through NELTA_TOVANI_STATE_DIR.
 */
#include "Tovani.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestTovani : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registersAndWithdraws();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void testModeStaysOutOfRealFolders();
    void removesRegistrationsOfGoneProcesses();

private:
    QTemporaryDir m_dir;
};

void TestTovani::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    qputenv("NELTA_TOVANI_STATE_DIR", QFile::encodeName(m_dir.filePath("state")));
}

void TestTovani::registersAndWithdraws()
{
    Tovani watcher;
    const QString exe = "/opt/nelta/Dalix Server/DalixServer";
    QVERIFY(watcher.Init(exe, 4242));
    QFile file(m_dir.filePath("state/4242.reg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains("program=" + exe + "\n"));
    QVERIFY(text.contains("pid=4242\n"));
    file.close();

    // TearDown with another pid leaves the file alone, and a second TearDown for an already
    // removed file must pass without failing.
    watcher.TearDown(4241);
    QVERIFY(QFile::exists(file.fileName()));
    watcher.TearDown(4242);
    QVERIFY(!QFile::exists(file.fileName()));
    watcher.TearDown(4242);
}

void TestTovani::refusesBadArguments_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<long>("pid");
    QTest::newRow("empty path") << QString() << 12L;
    QTest::newRow("zero pid") << "/bin/x" << 0L;
    QTest::newRow("negative pid") << "/bin/x" << -5L;
}

void TestTovani::refusesBadArguments()
{
    QFETCH(QString, exe);
    QFETCH(long, pid);
    Tovani watcher;
    QVERIFY(!watcher.Init(exe, pid));
    // A refused Init writes no file for that pid.
    QVERIFY(!QFile::exists(Tovani::RegistrationFile(pid)));
}

void TestTovani::testModeStaysOutOfRealFolders()
{
    const QByteArray saved = qgetenv("NELTA_TOVANI_STATE_DIR");
    // Reads the folder with the variable unset and restores the variable before checking, so a
    // failure still leaves later tests on the temporary folder.
    qunsetenv("NELTA_TOVANI_STATE_DIR");
    const QString folder = Tovani::StateFolder();
    qputenv("NELTA_TOVANI_STATE_DIR", saved);
    // With the variable unset, the folder lies under the config location, which test mode keeps
    // apart from the user's real one.
    QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
}

namespace
{
void WriteRegistration(const QString& path, const QString& program, qint64 pid)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("program=%1\npid=%2\n").arg(program).arg(pid).toUtf8());
}
} // namespace

// A killed console leaves its file behind; the next registration clears it, and only it.
void TestTovani::removesRegistrationsOfGoneProcesses()
{
    // Starts and waits out a short-lived process, to get a process number that no longer runs.
    QProcess finished;
    finished.start(QStringLiteral("/bin/true"), QStringList());
    QVERIFY(finished.waitForStarted(5000));
    const qint64 otherDead = finished.processId();
    QVERIFY(finished.waitForFinished(5000));
    QVERIFY(otherDead > 0);

    const QDir state(Tovani::StateFolder());
    QVERIFY(QDir().mkpath(state.path()));
    const qint64 self = QCoreApplication::applicationPid();
    const QString live = state.filePath(QStringLiteral("%1.reg").arg(self));
    const QString dead = state.filePath(QStringLiteral("%1.reg").arg(otherDead));
    // A live process number that now runs another program than the one registered.
    const QString reused = state.filePath(QStringLiteral("1.reg"));
    // A .reg file whose name is not a number must be left untouched.
    const QString stranger = state.filePath(QStringLiteral("notes.reg"));
    WriteRegistration(live, QCoreApplication::applicationFilePath(), self);
    WriteRegistration(dead, QStringLiteral("/opt/nelta/NeltaServer"), otherDead);
    WriteRegistration(stranger, QStringLiteral("/bin/x"), 5);
    // The pid 1 case runs only where /proc/1/exe resolves. Its file registers this test's program,
    // which pid 1 does not run, so Init must remove it.
    const bool initVisible = QFileInfo(QStringLiteral("/proc/1/exe")).canonicalFilePath().size() > 0;
    if (initVisible)
        WriteRegistration(reused, QCoreApplication::applicationFilePath(), 1);

    Tovani watcher;
    // Init for a new pid removes the dead and reused registrations and keeps the live one and the
    // stranger.
    QVERIFY(watcher.Init(QStringLiteral("/opt/nelta/TamsuServer"), 4343));
    QVERIFY(QFile::exists(Tovani::RegistrationFile(4343)));
    QVERIFY(!QFile::exists(dead));
    QVERIFY(QFile::exists(live));
    QVERIFY(QFile::exists(stranger));
    if (initVisible)
        QVERIFY(!QFile::exists(reused));
    // Removes what the test left in the state folder.
    watcher.TearDown(4343);
    QFile::remove(live);
    QFile::remove(stranger);
}

QTEST_GUILESS_MAIN(TestTovani)
#include "tst_tovani.moc"
