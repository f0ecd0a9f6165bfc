/*
 * Runs the crash handler against a child program and checks the report it leaves, then checks how
 * starting, waiting and the report database behave on bad input. Each slot works in its own
 * QTemporaryDir, so no report or settings file is shared between slots. childCrashWritesReport
 * passes the child the handler path, a database path and a crash kind. The child prints "ready"
 * only after its handler has started, and then it crashes, so the report is read only after the
 * child has ended.
 */
#include "Crashpad.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestCrashpad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void childCrashWritesReport_data();
    void childCrashWritesReport();
    void startFailsWithoutHandler();
    void waitFailsWhenHandlerEndsFirst();
    void databaseKeepsUploadsOff();
};

void TestCrashpad::childCrashWritesReport_data()
{
    // Each row pairs the crash kind the child is told to perform with the signal name the report
    // must show.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("signal");
    QTest::newRow("segv") << "segv"
                          << "SIGSEGV";
    QTest::newRow("abort") << "abort"
                           << "SIGABRT";
}

void TestCrashpad::childCrashWritesReport()
{
    QFETCH(QString, how);
    QFETCH(QString, signal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The database path lies two levels below a fresh directory, so none of its parents exist when
    // the child initializes it.
    const QString database = dir.filePath("neltacrashrpt/r");

    QProcess child;
    child.start(CRASH_CHILD, {NELTA_CRASH_HANDLER, database, how});
    QVERIFY(child.waitForStarted());
    // The pid is taken while the child runs, because the report must name this same process and
    // not the handler.
    const qint64 pid = child.processId();
    QVERIFY(child.waitForFinished(30000));
    // The child's set-up failures return codes 2 to 6 and would end as NormalExit, so only a real
    // crash passes here.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // Without "ready" the child failed before its crash, and its stderr is shown to tell why.
    QVERIFY2(child.readAllStandardOutput().contains("ready"), qPrintable(child.readAllStandardError()));

    auto db = crashpad::CrashReportDatabase::Initialize(base::FilePath(QFile::encodeName(database).toStdString()));
    QVERIFY(db);
    const auto reports = db->CompletedReports();
    // One crash must give exactly one completed report, neither none nor a duplicate.
    QCOMPARE(int(reports.size()), 1);
    QFile file(QString::fromStdString(reports.front().value()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(file.readAll());
    QVERIFY2(report.contains("Signal: ") && report.contains(signal), qPrintable(report));
    QVERIFY2(report.contains(QString("Process: %1").arg(pid)), qPrintable(report));
    QVERIFY(report.contains("Thread: "));
    QVERIFY(report.contains("Time: "));
    QVERIFY(report.contains("Annotation: product=child"));
    // The report holds the canonical path, so any symlink in CRASH_CHILD is resolved before
    // comparing.
    QVERIFY2(report.contains("Program: " + QFileInfo(CRASH_CHILD).canonicalFilePath()), qPrintable(report));
    // The crashing function must appear by name; in the child it is noinline and extern "C", so
    // the name is neither folded away nor mangled.
    QVERIFY2(report.contains("CrashOnPurpose"), qPrintable(report));
}

void TestCrashpad::startFailsWithoutHandler()
{
    QTemporaryDir dir;
    const base::FilePath database(QFile::encodeName(dir.filePath("db")).toStdString());
    crashpad::CrashpadClient client;
    QVERIFY(!client.StartHandler(base::FilePath(QFile::encodeName(dir.filePath("missing")).toStdString()), database,
                                 database, std::string(), {}, {}, true, true));
    // After a failed start there is no handler to wait for, so the wait must report failure.
    QVERIFY(!client.WaitForHandlerStart(100));
}

void TestCrashpad::waitFailsWhenHandlerEndsFirst()
{
    // A program that ends without the ready signal must not count as a started handler.
    QTemporaryDir dir;
    const base::FilePath database(QFile::encodeName(dir.filePath("db")).toStdString());
    crashpad::CrashpadClient client;
    // /bin/true starts and exits at once without signalling readiness, yet StartHandler itself
    // succeeds.
    QVERIFY(client.StartHandler(base::FilePath("/bin/true"), database, database, std::string(), {}, {}, true, true));
    QElapsedTimer timer;
    timer.start();
    // The wait is allowed 20 s but must return false within 10 s, so the handler's exit has to end
    // the wait before the timeout.
    QVERIFY(!client.WaitForHandlerStart(20000));
    QVERIFY(timer.elapsed() < 10000);
}

void TestCrashpad::databaseKeepsUploadsOff()
{
    QTemporaryDir dir;
    auto db =
        crashpad::CrashReportDatabase::Initialize(base::FilePath(QFile::encodeName(dir.filePath("a/b")).toStdString()));
    QVERIFY(db);
    // Initialize creates the nested path a/b and a reports directory inside it.
    QVERIFY(QDir(dir.filePath("a/b/reports")).exists());
    QVERIFY(db->GetSettings()->SetUploadsEnabled(false));
    bool enabled = true;
    QVERIFY(db->GetSettings()->GetUploadsEnabled(&enabled));
    QVERIFY(!enabled);
    // the same choice again leaves the file alone; a change is written
    QFile file(dir.filePath("a/b/settings.ini"));
    // The file time is set a day back so that any rewrite shows as a later time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(db->GetSettings()->SetUploadsEnabled(false));
    // Storing the value already held must leave the file's modification time unchanged.
    QCOMPARE(QFileInfo(file).lastModified(), old);
    QVERIFY(db->GetSettings()->SetUploadsEnabled(true));
    QVERIFY(db->GetSettings()->GetUploadsEnabled(&enabled));
    QVERIFY(enabled);
    QVERIFY(QFileInfo(file).lastModified() > old);

    // A plain file named "file" blocks the path, so Initialize cannot create file/db and must
    // return null.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QVERIFY(!crashpad::CrashReportDatabase::Initialize(
        base::FilePath(QFile::encodeName(dir.filePath("file/db")).toStdString())));
}

QTEST_GUILESS_MAIN(TestCrashpad)
#include "tst_crashpad.moc"
