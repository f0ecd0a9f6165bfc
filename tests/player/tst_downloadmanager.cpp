/*
 * Exports clips of a sample recording through the download manager singleton and checks its queue.
 * initTestCase writes a sample mp4 and reads its time range into m_source. Each test copies that
 * range, narrows it, and queues it with AddTask. A Listener collects each task's result code and
 * written file through OnDone, and the tests poll it. The tests cover one-at-a-time running, a
 * failed start, the running-slot limit under load, a source whose timestamps start late, a second
 * clip taking a free name, and a listener detached before it is destroyed.
 */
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

extern "C" {
#include <libavformat/avformat.h>
}

// Copies a file's packets to an mp4 whose timestamps start `shiftSeconds` late, as a remux from another
// recorder's stream leaves them; true when written.
bool WriteShifted(const QString& from, const QString& to, int shiftSeconds)
{
    AVFormatContext* in = nullptr;
    AVFormatContext* out = nullptr;
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // A failed open returns before anything is allocated, so there is nothing to free.
    if (avformat_open_input(&in, source.constData(), nullptr, nullptr) < 0)
        return false;
    // ok carries the first failure through every later step, and the cleanup at the end still
    // runs.
    bool ok = avformat_find_stream_info(in, nullptr) >= 0 &&
              avformat_alloc_output_context2(&out, nullptr, "mp4", target.constData()) >= 0;
    for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
        AVStream* os = avformat_new_stream(out, nullptr);
        ok = os && avcodec_parameters_copy(os->codecpar, in->streams[i]->codecpar) >= 0;
        if (ok) {
            // A zero tag lets the mp4 muxer choose its own tag instead of keeping the source
            // container's.
            os->codecpar->codec_tag = 0;
            os->time_base = in->streams[i]->time_base;
        }
    }
    ok =
        ok && avio_open(&out->pb, target.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    while (ok && av_read_frame(in, pkt) >= 0) {
        const AVRational tb = in->streams[pkt->stream_index]->time_base;
        // The shift is converted per packet because streams differ in time base; for example, 5 s
        // in a 1/90000 base is 450000 ticks.
        const int64_t shift = av_rescale_q(shiftSeconds, AVRational{1, 1}, tb);
        // Packets without a timestamp keep AV_NOPTS_VALUE instead of gaining the shift.
        pkt->pts = pkt->pts == AV_NOPTS_VALUE ? pkt->pts : pkt->pts + shift;
        pkt->dts = pkt->dts == AV_NOPTS_VALUE ? pkt->dts : pkt->dts + shift;
        // avformat_write_header may change the output stream's time base, so timestamps are
        // rescaled into whatever it chose.
        av_packet_rescale_ts(pkt, tb, out->streams[pkt->stream_index]->time_base);
        ok = av_interleaved_write_frame(out, pkt) >= 0;
        // The packet is reused for every read, so each one is released after writing.
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    ok = ok && av_write_trailer(out) >= 0;
    // out is still null when allocating the output context failed.
    if (out) {
        avio_closep(&out->pb);
        avformat_free_context(out);
    }
    avformat_close_input(&in);
    return ok;
}

// Receives a task's result (the queue hands it to the GUI thread).
class Listener : public CLxObject
{
public:
    // The mutex guards both lists, so the test can read them while a callback appends. A null file
    // is recorded as an empty string, which keeps results and files the same length.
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

    // This is the cast used by AddTask and by DetachListenerEverywhere, so both are given the same
    // function pointer for OnDone.
    static LxSignalProc Proc() { return static_cast<LxSignalProc>(&Listener::OnDone); }

    // Queues the source's first second for export into folder/index: the same clip each time, so each its own
    // folder, as the files are named by their times.
    int AddSecond(const QString& folder, int index, Listener* listener)
    {
        CLxFile clip;
        clip.CopyFrom(m_source);
        // The end is set to the start plus 1000 ms, a one-second clip.
        clip.timeE = clip.timeS;
        clip.timeE.Add(1000);
        const QString into = folder + QStringLiteral("/%1").arg(index);
        QDir().mkpath(into);
        // No task handle is kept; the return value is AddTask's code, which the callers expect to
        // be 0.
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
        // Only the file name is given; LxRecordGetFileDesc fills in the rest, including the times
        // that SetFromFileDesc copies.
        const QByteArray uri = "filer://local/type=rec&format=mp4&filename=" + QFile::encodeName(clip);
        descs.Add(new CLxFileDesc(uri.constData()));
        LxRecordGetFileDesc(&descs);
        QVERIFY(m_source.SetFromFileDesc(descs.GetHead()) == 0);
        // The source must be long enough for the clips cut from it below.
        QVERIFY(m_source.timeE - m_source.timeS >= 5);
    }

    // Two tasks in a row: the second waits for the first; each clip has the chosen length.
    void queueRunsOneAtATime()
    {
        Listener l;
        CDownloadManager* q = CDownloadManager::GetInstance();
        CLxFile a, b;
        a.CopyFrom(m_source);
        // Clip a runs from 1000 ms to 4000 ms after the source's start, 3000 ms in all.
        a.timeS.Add(1000);
        a.timeE = a.timeS;
        a.timeE.Add(3000);
        b.CopyFrom(a);
        // Clip b keeps a's start but lasts 2000 ms.
        b.timeE = b.timeS;
        b.timeE.Add(2000);
        const QByteArray folder = QFile::encodeName(m_dir.filePath("out"));
        QDir().mkpath(m_dir.filePath("out"));
        CLxDownload* t1 = nullptr;
        CLxDownload* t2 = nullptr;
        QCOMPARE(q->AddTask(&t1, &a, CLxString(folder.constData()), 1, &l, Proc()), 0);
        // Clip b passes 0 where a passes 1, and the file checks below expect an .orv for it
        // instead of an .avi.
        QCOMPARE(q->AddTask(&t2, &b, CLxString((folder + "/b").constData()), 0, &l, Proc()), 0);
        // Creating b's folder after queuing still works, since b is waiting behind a at that
        // point.
        QDir().mkpath(m_dir.filePath("out/b"));
        QVERIFY(t1 && t2);
        // With one running slot, one task runs and the other waits.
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
        // The written clip's span must fall within 500 ms of the 3000 ms asked for.
        const int64_t ms = CLxTime::GetTimeSpan(check.GetHead()->GetTimeE(), check.GetHead()->GetTimeS());
        QVERIFY2(ms >= 2500 && ms <= 3500, qPrintable(QString::number(ms)));
        // The running count can drop only after the callbacks arrive, so it is polled.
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
        // An empty folder makes the start fail. The failure is reported at once: a nonzero return
        // and code 2, read without waiting.
        const int r = q->AddTask(&t, &bad, CLxString(""), 1, &l, Proc());
        QVERIFY(r != 0);
        QCOMPARE(l.Results(), QList<int>({2}));
        QCOMPARE(q->RunningCount(), 0);
        CLxFile good;
        // The good clip has the same one-second range; only its output folder differs.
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
        // The slot limit is changed on the shared singleton, so it is set back to 1 at the end.
        q->SetMaxRunning(places);
        const QString folder = m_dir.filePath(QStringLiteral("many-%1").arg(places));
        for (int i = 0; i < tasks; ++i) {
            QCOMPARE(AddSecond(folder, i, &l), 0);
            // The limit must hold even while tasks are still being added.
            QVERIFY(q->RunningCount() <= places);
        }
        int most = 0;
        QElapsedTimer clock;
        clock.start();
        // The loop polls by hand instead of using QTRY so it can take the highest running count
        // between events.
        while (l.Results().size() < tasks && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            most = qMax(most, q->RunningCount());
            QVERIFY(q->RunningCount() <= places);
        }
        QCOMPARE(l.Results(), QVector<int>(tasks, 1).toList());
        // The peak must reach the limit, which shows every slot was used.
        QCOMPARE(most, places);
        QCOMPARE(q->RunningCount(), 0);
        QCOMPARE(q->WaitingCount(), 0);
        for (int i = 0; i < tasks; ++i)
            QCOMPARE(QDir(folder + QStringLiteral("/%1").arg(i)).entryList(QDir::Files).size(), 1);
        q->SetMaxRunning(1);
    }

    // A source whose timestamps start late gives the range asked for, not one counted from zero.
    void lateStartingSourceKeepsItsRange()
    {
        const QString late = m_dir.filePath(QStringLiteral("late.mp4"));
        // The copy's timestamps start 5 s late.
        QVERIFY(WriteShifted(m_dir.filePath(QStringLiteral("src.mp4")), late, 5));
        CLxFileDescList descs;
        descs.Add(
            new CLxFileDesc(("filer://local/type=rec&format=mp4&filename=" + QFile::encodeName(late)).constData()));
        LxRecordGetFileDesc(&descs);
        CLxFile source;
        QVERIFY(source.SetFromFileDesc(descs.GetHead()) == 0);
        CLxFile clip;
        clip.CopyFrom(source);
        // The clip runs from 1000 ms to 4000 ms after the reported start of the shifted source.
        clip.timeS.Add(1000);
        clip.timeE = clip.timeS;
        clip.timeE.Add(3000);
        Listener l;
        const QString folder = m_dir.filePath(QStringLiteral("late"));
        QDir().mkpath(folder);
        QCOMPARE(CDownloadManager::GetInstance()->AddTask(
                     nullptr, &clip, CLxString(QFile::encodeName(folder).constData()), 1, &l, Proc()),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(l.Results().size(), 1, 20000);
        QCOMPARE(l.Results(), QList<int>({1}));
        CLxFileDescList check;
        check.Add(new CLxFileDesc(
            ("filer://local/type=rec&format=avi&filename=" + QFile::encodeName(l.Files().first())).constData()));
        LxRecordGetFileDesc(&check);
        const int64_t ms = CLxTime::GetTimeSpan(check.GetHead()->GetTimeE(), check.GetHead()->GetTimeS());
        // A span near 3000 ms shows the range was taken from the file's real start, not counted
        // from zero.
        QVERIFY2(ms >= 2500 && ms <= 3500, qPrintable(QString::number(ms)));
    }

    // The same clip cut twice into one folder used to replace the first; the second takes the next free name and
    // is told by it.
    void secondClipOfTheSameRangeKeepsTheFirst()
    {
        Listener l;
        const QString folder = m_dir.filePath(QStringLiteral("twice"));
        QCOMPARE(AddSecond(folder, 0, &l), 0);
        QTRY_COMPARE_WITH_TIMEOUT(l.Results().size(), 1, 20000);
        const QString first = l.Files().first();
        QFile file(first);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QCOMPARE(AddSecond(folder, 0, &l), 0);
        QTRY_COMPARE_WITH_TIMEOUT(l.Results().size(), 2, 20000);
        QCOMPARE(l.Results(), QList<int>({1, 1}));
        const QString second = l.Files().last();
        // The second export adds " (2)" before the extension, so x.avi becomes x (2).avi.
        QCOMPARE(second, QString(first).replace(QStringLiteral(".avi"), QStringLiteral(" (2).avi")));
        QVERIFY(QFile::exists(second));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first file's bytes must be unchanged after the second export.
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(folder + QStringLiteral("/0")).entryList(QDir::Files).size(), 2);
    }

    // A listener taken off every task, as a closing window does, hears nothing more, and the tasks still end.
    void detachedListenerHearsNothing()
    {
        auto l = std::make_unique<Listener>();
        CDownloadManager* q = CDownloadManager::GetInstance();
        const QString folder = m_dir.filePath(QStringLiteral("detached"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(AddSecond(folder, i, l.get()), 0);
        // The listener is detached before it is destroyed, since a callback after reset would
        // reach a freed object.
        q->DetachListenerEverywhere(l.get(), Proc());
        l.reset();
        // All tasks must still end with nobody listening.
        QTRY_COMPARE_WITH_TIMEOUT(q->RunningCount() + q->WaitingCount(), 0, 30000);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QDir(folder + QStringLiteral("/%1").arg(i)).entryList(QDir::Files).size(), 1);
    }
};

QTEST_MAIN(TstDownloadManager)
#include "tst_downloadmanager.moc"
