#include "CLxFileDescList.h"
#include "CLxPlayFileList.h"
#include "DemoDisks.h"
#include "DownloadManager.h"
#include "LxRecord.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>

// Receives a task's result (the queue hands it to the GUI thread).
class Listener : public CLxObject
{
public:
    int OnDone(void* sender, unsigned code, void*, void* file)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        results << int(code);
        files << QString::fromLocal8Bit(file ? static_cast<const char*>(file) : "");
        Q_UNUSED(sender);
        return 0;
    }
    QList<int> Results()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return results;
    }
    QStringList Files()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return files;
    }

private:
    std::mutex m_lock;
    QList<int> results;
    QStringList files;
};

class TstDownloadManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CLxFile m_source;

    static LxSignalProc Proc() { return static_cast<LxSignalProc>(&Listener::OnDone); }

    // Queues the source's first second for export into folder/index: the same clip each time, so each its own
    // folder, as the files are named by their times.
    int AddSecond(const QString& folder, int index, Listener* listener)
    {
        CLxFile clip;
        clip.CopyFrom(m_source);
        clip.timeE = clip.timeS;
        clip.timeE.Add(1000);
        const QString into = folder + QStringLiteral("/%1").arg(index);
        QDir().mkpath(into);
        return CDownloadManager::GetInstance()->AddTask(nullptr, &clip, CLxString(QFile::encodeName(into).constData()),
                                                        1, listener, Proc());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QString clip = m_dir.filePath("src.mp4");
        QCOMPARE(DemoWriteSample(clip, 320, 240, 6, 3), 0);
        CLxFileDescList descs;
        const QByteArray uri = "filer://local/type=rec&format=mp4&filename=" + QFile::encodeName(clip);
        descs.Add(new CLxFileDesc(uri.constData()));
        LxRecordGetFileDesc(&descs);
        QVERIFY(m_source.SetFromFileDesc(descs.GetHead()) == 0);
        QVERIFY(m_source.timeE - m_source.timeS >= 5);
    }

    // Two tasks in a row: the second waits for the first; each clip has the chosen length.
    void queueRunsOneAtATime()
    {
        Listener l;
        CDownloadManager* q = CDownloadManager::GetInstance();
        CLxFile a, b;
        a.CopyFrom(m_source);
        a.timeS.Add(1000);
        a.timeE = a.timeS;
        a.timeE.Add(3000);
        b.CopyFrom(a);
        b.timeE = b.timeS;
        b.timeE.Add(2000);
        const QByteArray folder = QFile::encodeName(m_dir.filePath("out"));
        QDir().mkpath(m_dir.filePath("out"));
        CLxDownload* t1 = nullptr;
        CLxDownload* t2 = nullptr;
        QCOMPARE(q->AddTask(&t1, &a, CLxString(folder.constData()), 1, &l, Proc()), 0);
        QCOMPARE(q->AddTask(&t2, &b, CLxString((folder + "/b").constData()), 0, &l, Proc()), 0);
        QDir().mkpath(m_dir.filePath("out/b"));
        QVERIFY(t1 && t2);
        QCOMPARE(q->WaitingCount(), 1);
        QCOMPARE(q->RunningCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(l.Results().size(), 2, 20000);
        QCOMPARE(l.Results(), QList<int>({1, 1}));
        const QStringList files = l.Files();
        QVERIFY(files[0].endsWith(".avi"));
        QVERIFY(files[1].endsWith(".orv"));
        CLxFileDescList check;
        check.Add(
            new CLxFileDesc(("filer://local/type=rec&format=avi&filename=" + QFile::encodeName(files[0])).constData()));
        LxRecordGetFileDesc(&check);
        const int64_t ms = CLxTime::GetTimeSpan(check.GetHead()->GetTimeE(), check.GetHead()->GetTimeS());
        QVERIFY2(ms >= 2500 && ms <= 3500, qPrintable(QString::number(ms)));
        QTRY_COMPARE(q->RunningCount(), 0);
    }

    // A clip whose engine start fails is reported, and the next clip still runs.
    void failedStartIsReportedAndQueueMovesOn()
    {
        Listener l;
        CDownloadManager* q = CDownloadManager::GetInstance();
        CLxFile bad;
        bad.CopyFrom(m_source);
        bad.timeE = bad.timeS;
        bad.timeE.Add(1000);
        CLxDownload* t = nullptr;
        const int r = q->AddTask(&t, &bad, CLxString(""), 1, &l, Proc());
        QVERIFY(r != 0);
        QCOMPARE(l.Results(), QList<int>({2}));
        QCOMPARE(q->RunningCount(), 0);
        CLxFile good;
        good.CopyFrom(bad);
        QCOMPARE(q->AddTask(&t, &good, CLxString(QFile::encodeName(m_dir.filePath("out")).constData()), 1, &l, Proc()),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(l.Results().size(), 2, 20000);
        QCOMPARE(l.Results().last(), 1);
        QTRY_COMPARE(q->RunningCount(), 0);
    }

    void manyTasksFinishingAtOnce_data()
    {
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("tasks");
        QTest::newRow("one slot") << 1 << 6;
        QTest::newRow("four slots, tasks ending together") << 4 << 16;
    }

    // Two exports could start in one slot when finishing threads started the next task themselves.
    void manyTasksFinishingAtOnce()
    {
        QFETCH(int, places);
        QFETCH(int, tasks);
        Listener l;
        CDownloadManager* q = CDownloadManager::GetInstance();
        q->SetMaxRunning(places);
        const QString folder = m_dir.filePath(QStringLiteral("many-%1").arg(places));
        for (int i = 0; i < tasks; ++i) {
            QCOMPARE(AddSecond(folder, i, &l), 0);
            QVERIFY(q->RunningCount() <= places);
        }
        int most = 0;
        QElapsedTimer clock;
        clock.start();
        while (l.Results().size() < tasks && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            most = qMax(most, q->RunningCount());
            QVERIFY(q->RunningCount() <= places);
        }
        QCOMPARE(l.Results(), QVector<int>(tasks, 1).toList());
        QCOMPARE(most, places);
        QCOMPARE(q->RunningCount(), 0);
        QCOMPARE(q->WaitingCount(), 0);
        for (int i = 0; i < tasks; ++i)
            QCOMPARE(QDir(folder + QStringLiteral("/%1").arg(i)).entryList(QDir::Files).size(), 1);
        q->SetMaxRunning(1);
    }

    // A listener taken off every task, as a closing window does, hears nothing more, and the tasks still end.
    void detachedListenerHearsNothing()
    {
        auto l = std::make_unique<Listener>();
        CDownloadManager* q = CDownloadManager::GetInstance();
        const QString folder = m_dir.filePath(QStringLiteral("detached"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(AddSecond(folder, i, l.get()), 0);
        q->DetachListenerEverywhere(l.get(), Proc());
        l.reset();
        QTRY_COMPARE_WITH_TIMEOUT(q->RunningCount() + q->WaitingCount(), 0, 30000);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QDir(folder + QStringLiteral("/%1").arg(i)).entryList(QDir::Files).size(), 1);
    }
};

QTEST_MAIN(TstDownloadManager)
#include "tst_downloadmanager.moc"
