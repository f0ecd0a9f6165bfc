#include <SingleApp.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

class TestSingleApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The guards of this test and its children lock in a folder of the test's own.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void secondInstanceInProcess();
    void lockGoesWithItsProcess_data();
    void lockGoesWithItsProcess();
    void ownerlessLockFile_data();
    void ownerlessLockFile();
    void appNameDropsLastExtension();
    void lockNeverInASharedFolder_data();
    void lockNeverInASharedFolder();

private:
    QTemporaryDir m_runtime;
};

void TestSingleApp::secondInstanceInProcess()
{
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleApp first(name);
    QVERIFY(!first.IsRunning());
    QVERIFY(first.IsHolding());
    {
        SingleApp second(name);
        QVERIFY(second.IsRunning());
        QVERIFY(!second.IsHolding());
    }
    // The refused guard did not take the lock away from the first.
    SingleApp third(name);
    QVERIFY(third.IsRunning());
    first.Release();
    QVERIFY(!first.IsRunning());
    QVERIFY(!QFile::exists(first.LockFilePath()));
    SingleApp fourth(name);
    QVERIFY(!fourth.IsRunning());
}

void TestSingleApp::lockGoesWithItsProcess_data()
{
    QTest::addColumn<bool>("kill");
    QTest::newRow("holder quits") << false;
    QTest::newRow("holder killed") << true;
}

void TestSingleApp::lockGoesWithItsProcess()
{
    QFETCH(bool, kill);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), name});
    QVERIFY(holder.waitForStarted());
    QByteArray said;
    QTRY_VERIFY((said += holder.readAllStandardOutput()).contains("held"));
    {
        SingleApp second(name);
        QVERIFY(second.IsRunning());
    }
    if (kill) {
        holder.kill();
    } else {
        holder.write("quit\n");
        holder.closeWriteChannel();
    }
    QVERIFY(holder.waitForFinished(10000));
    // a killed holder leaves its file behind, unlocked
    SingleApp next(name);
    QVERIFY(!next.IsRunning());
    QVERIFY(next.IsHolding());
}

void TestSingleApp::ownerlessLockFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("running");
    QTest::newRow("empty, free") << QByteArray() << false << false;
    QTest::newRow("garbage, free") << QByteArray("\x01\x02not a lock") << false << false;
    QTest::newRow("empty, held") << QByteArray() << true << true;
}

// A lock file left behind, whatever it holds, refuses a start only while somebody holds its lock.
void TestSingleApp::ownerlessLockFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, held);
    QFETCH(bool, running);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString path;
    {
        SingleApp probe(name);
        path = probe.LockFilePath();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.flush();
    // a lock on another open file stands for another process holding it
    if (held)
        QCOMPARE(::flock(file.handle(), LOCK_EX | LOCK_NB), 0);
    {
        SingleApp guard(name);
        QCOMPARE(guard.IsRunning(), running);
        QCOMPARE(guard.IsHolding(), !running);
    }
    file.close();
    QFile::remove(path);
}

void TestSingleApp::appNameDropsLastExtension()
{
    SingleApp guard(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QCOMPARE(guard.GetAppName(), QStringLiteral("tst_infra_singleapp"));
}

void TestSingleApp::lockNeverInASharedFolder_data()
{
    QTest::addColumn<QString>("session"); // what XDG_RUNTIME_DIR names, in a temporary folder: "" none, "-" unset
    QTest::addColumn<bool>("used");       // whether the lock goes there
    QTest::newRow("unset") << "-" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("a link to a folder") << "link" << false;
    QTest::newRow("open to all") << "open" << true;
    QTest::newRow("the user's own") << "own" << true;
}

// Without a session folder of the user's own, the lock lived in the shared temporary folder under a name that
// another user could make first, and so keep the console from starting.
void TestSingleApp::lockNeverInASharedFolder()
{
    QFETCH(QString, session);
    QFETCH(bool, used);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("own")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("open")));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("open")), QFileDevice::Permissions(0x7777)));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("own")), dir.filePath(QStringLiteral("link"))));
    const QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray home = qgetenv("HOME");
    auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", kept);
        qputenv("HOME", home);
    });
    // The user's cache folder, where the lock goes without a session folder, in the temporary folder too.
    qputenv("HOME", QFile::encodeName(dir.path()));
    if (session == QLatin1String("-"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session.isEmpty() ? session : dir.filePath(session)));

    SingleApp guard(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QVERIFY(guard.IsHolding());
    const QFileInfo folder(QFileInfo(guard.LockFilePath()).absolutePath());
    QCOMPARE(folder.absoluteFilePath() == dir.filePath(session), used);
    QVERIFY(!folder.isSymLink());
    QVERIFY(folder.isDir());
    QCOMPARE(folder.ownerId(), uint(getuid()));
    QCOMPARE(int(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)),
             0);
    if (!used)
        QVERIFY(folder.absoluteFilePath().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)));
}

// "--hold <name>": take the guard, say so, and keep it until stdin closes.
static int HoldGuard(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SingleApp guard(QString::fromLocal8Bit(argv[2]));
    if (guard.IsRunning())
        return 2;
    std::printf("held\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof(line), stdin)) {
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return HoldGuard(argc, argv);
    QApplication app(argc, argv);
    TestSingleApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_infra_singleapp.moc"
