#include <SingleApp.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <sys/file.h>

class TestSingleApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void secondInstanceInProcess();
    void lockGoesWithItsProcess_data();
    void lockGoesWithItsProcess();
    void ownerlessLockFile_data();
    void ownerlessLockFile();
    void appNameDropsLastExtension();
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
