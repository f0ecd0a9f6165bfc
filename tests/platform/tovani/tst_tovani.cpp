#include "Tovani.h"

#include <QFile>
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
    QVERIFY(!QFile::exists(Tovani::RegistrationFile(pid)));
}

void TestTovani::testModeStaysOutOfRealFolders()
{
    const QByteArray saved = qgetenv("NELTA_TOVANI_STATE_DIR");
    qunsetenv("NELTA_TOVANI_STATE_DIR");
    const QString folder = Tovani::StateFolder();
    qputenv("NELTA_TOVANI_STATE_DIR", saved);
    QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
}

QTEST_GUILESS_MAIN(TestTovani)
#include "tst_tovani.moc"
