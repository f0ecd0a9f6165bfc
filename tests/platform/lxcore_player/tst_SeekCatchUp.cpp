#include "MediaInput.h"
#include "PlayerCore.h"
#include "PlayerTestSupport.h"
#include "SeekCatchUp.h"
#include "TestClip.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

using lxcore::CatchUpThreads;

// A seek's catch-up takes frame threads for the cores the process may run on, not for every core of the machine:
// held to one core of eight, it took eight threads that could only wait for each other.
class SeekCatchUpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void budgetCountsOnlyTheCoresItMayRunOn_data();
    void budgetCountsOnlyTheCoresItMayRunOn();
    void viewHeldToOneCoreSeeksWithoutFrameThreads();
    void pausedViewsLeaveTheirCores();

private:
    QTemporaryDir m_dir;
};

namespace
{

// The cores the calling thread may run on, as the system numbers them.
std::vector<int> AllowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
    return cpus;
}

// Holds the calling thread to the first `count` of those cores; true when it could.
bool HoldToCores(const std::vector<int>& cpus, int count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < count; ++i)
        CPU_SET(cpus[i], &set);
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

} // namespace

void SeekCatchUpTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void SeekCatchUpTest::budgetCountsOnlyTheCoresItMayRunOn_data()
{
    QTest::addColumn<int>("cores");
    QTest::newRow("one core") << 1;
    QTest::newRow("two cores") << 2;
    QTest::newRow("three cores") << 3;
    // More than the eight threads a catch-up takes at most, where the machine has them.
    QTest::newRow("every core it may run on") << 0;
}

void SeekCatchUpTest::budgetCountsOnlyTheCoresItMayRunOn()
{
    QFETCH(int, cores);
    const std::vector<int> cpus = AllowedCpus();
    QVERIFY(!cpus.empty());
    if (cores == 0)
        cores = int(cpus.size());
    if (int(cpus.size()) < cores)
        QSKIP("the test may run on fewer cores");
    // A small picture: the threads are not held back for its size.
    AVFormatContext* fmt = avformat_alloc_context();
    QVERIFY(fmt);
    auto freeFmt = qScopeGuard([&] { avformat_free_context(fmt); });
    AVStream* st = avformat_new_stream(fmt, nullptr);
    QVERIFY(st);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->width = 320;
    st->codecpar->height = 240;

    bool held = false;
    int counted = -1, budget = -1, taken = -1;
    // No view plays in this process: every core it may run on is free.
    std::thread([&] {
        held = HoldToCores(cpus, cores);
        counted = CatchUpThreads::Cores();
        budget = CatchUpThreads::Budget();
        taken = CatchUpThreads::Take(st).Count();
    }).join();
    QVERIFY(held);
    QCOMPARE(counted, cores);
    QCOMPARE(budget, qMin(cores, 8));
    // One core is no catch-up at all: its threads would take turns on it.
    QCOMPARE(taken, cores >= 2 ? qMin(cores, 8) : 0);
}

// The view's thread, and the catch-up's threads it would start, inherit the mask of the thread that starts the view.
void SeekCatchUpTest::viewHeldToOneCoreSeeksWithoutFrameThreads()
{
    const std::vector<int> cpus = AllowedCpus();
    QVERIFY(!cpus.empty());
    const QString path = m_dir.filePath(QStringLiteral("long.orv"));
    const int64_t start = ClipStartMs(9);
    TestClip clip;
    clip.seconds = 10;
    clip.container = "orv";
    clip.startMs = start;
    QCOMPARE(clip.Write(path.toStdString()), 0);

    lxcore::PlayerCore view(nullptr);
    lxcore::PlayItem item;
    item.uri = item.source = path.toStdString();
    std::vector<lxcore::PlayItem> items{item};
    view.SetItems(std::move(items));
    {
        const std::vector<int> all = cpus;
        QVERIFY(HoldToCores(cpus, 1));
        auto release = qScopeGuard([&] { HoldToCores(all, int(all.size())); });
        QCOMPARE(view.Start(), 0);
    }
    int64_t wall = 0;
    QTRY_VERIFY(view.WallTime(&wall) && wall > start);
    // Paused, the view stands on the sought picture.
    QCOMPARE(view.Pause(), 0);
    // Far past its key frame: with two free cores this seek would catch up on frame threads.
    const int64_t target = start + 6880;
    QCOMPARE(view.SeekWall(target), 0);
    QTRY_VERIFY_WITH_TIMEOUT(view.WallTime(&wall) && qAbs(wall - target) <= 40, 20000);
    QCOMPARE(view.Counters().fastSeeks.load(), uint64_t(0));
    QCOMPARE(view.Counters().catchUpThreads.load(), uint64_t(0));
    view.Stop();
}

QTEST_GUILESS_MAIN(SeekCatchUpTest)

// Once every view has paused, a seek sizes its catch-up to the cores they left, not to the load they had before.
void SeekCatchUpTest::pausedViewsLeaveTheirCores()
{
    // The budget stops at 8 threads: on more cores one busy view would leave it there.
    const std::vector<int> cpus = AllowedCpus();
    QVERIFY(!cpus.empty());
    QVERIFY(HoldToCores(cpus, qMin(int(cpus.size()), 8)));
    auto release = qScopeGuard([&] { HoldToCores(cpus, int(cpus.size())); });
    std::atomic<bool> playing{true};
    // A view's thread: decodes (burns its core) and samples the views' load as a playing view does.
    std::thread view([&] {
        while (playing.load()) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
            while (std::chrono::steady_clock::now() < until) {
            }
            lxcore::SeekCatchUp::SampleLoad();
        }
    });
    auto join = qScopeGuard([&] {
        playing = false;
        view.join();
    });
    const int free = CatchUpThreads::Cores();
    // The average spans four seconds before it is trusted; a machine too busy to give the view half a core never
    // counts it.
    QElapsedTimer waited;
    waited.start();
    while (CatchUpThreads::Budget() >= free && waited.elapsed() < 8000)
        QTest::qWait(50);
    if (CatchUpThreads::Budget() >= free)
        QSKIP("the view's thread never kept a core busy");
    playing = false;
    view.join();
    join.dismiss();
    QTRY_COMPARE_WITH_TIMEOUT(CatchUpThreads::Budget(), free, 4000);
}

#include "tst_SeekCatchUp.moc"
