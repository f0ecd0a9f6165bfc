#include "LivePacer.h"

#include <QtTest>

#include <algorithm>
#include <random>
#include <vector>

using lxlive::LivePacer;

namespace
{

constexpr int64_t kPeriodUs = 40000;
constexpr uint32_t kTicks = 3600;

struct Run {
    std::vector<int64_t> capturedUs;
    std::vector<int64_t> readyUs;
    std::vector<int64_t> dueUs;
};

// Pictures taken every 40 ms from `firstUs`, each ready after `transit` of its own; the source's clock runs
// `ppm` fast against the viewer's.
template <class Transit>
void Feed(LivePacer& pacer, Run* run, int count, int64_t firstUs, Transit transit, double ppm = 0)
{
    for (int i = 0; i < count; ++i) {
        const int64_t captured = firstUs + i * kPeriodUs;
        const uint32_t ts = uint32_t(int64_t(double(captured) * (1 + ppm / 1e6) * 9 / 100));
        const int64_t ready = captured + transit(i);
        const int64_t due = pacer.Due(ts, ready);
        QVERIFY(due >= ready);
        run->capturedUs.push_back(captured);
        run->readyUs.push_back(ready);
        run->dueUs.push_back(due);
    }
}

int64_t Median(std::vector<int64_t> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::vector<int64_t> Latencies(const Run& run, size_t from, size_t to)
{
    std::vector<int64_t> out;
    for (size_t i = from; i < to; ++i)
        out.push_back(run.dueUs[i] - run.capturedUs[i]);
    return out;
}

} // namespace

class LivePacerTest : public QObject
{
    Q_OBJECT

private slots:
    void showsPicturesAtAnEvenPace_data();
    void showsPicturesAtAnEvenPace();
    void aStalledSourceIsShownAgainAtOnce_data();
    void aStalledSourceIsShownAgainAtOnce();
    void followsTheSourceClockWithoutDrift();
};

void LivePacerTest::showsPicturesAtAnEvenPace_data()
{
    QTest::addColumn<int>("jitterMs");
    QTest::addColumn<int>("mostMedianMs");
    // 6 ms of decoding and the given spread of network delay around 20 ms.
    QTest::newRow("loopback") << 1 << 30;
    QTest::newRow("20 ms +- 10 ms") << 10 << 50;
}

// Pictures that come unevenly are shown 40 ms apart (within 8 ms for 95 % of them), with the delay kept to the
// spread the network adds.
void LivePacerTest::showsPicturesAtAnEvenPace()
{
    QFETCH(int, jitterMs);
    QFETCH(int, mostMedianMs);
    std::mt19937 random(11);
    std::uniform_int_distribution<int64_t> jitter(-jitterMs * 1000, jitterMs * 1000);
    LivePacer pacer;
    Run run;
    Feed(pacer, &run, 3000, 1000000, [&](int) { return 26000 + jitter(random); });
    // Past the first seconds, while the buffer learns the spread.
    const size_t from = 250;
    int even = 0;
    for (size_t i = from + 1; i < run.dueUs.size(); ++i)
        even += std::abs(run.dueUs[i] - run.dueUs[i - 1] - kPeriodUs) <= 8000;
    const double share = double(even) / double(run.dueUs.size() - from - 1);
    QVERIFY2(share >= 0.95, qPrintable(QString::number(share)));
    const int64_t median = Median(Latencies(run, from, run.dueUs.size()));
    QVERIFY2(median <= mostMedianMs * 1000, qPrintable(QString::number(median)));
    QVERIFY(pacer.SpreadUs() <= 2 * jitterMs * 1000);
}

void LivePacerTest::aStalledSourceIsShownAgainAtOnce_data()
{
    QTest::addColumn<bool>("clockStopped");
    QTest::newRow("the source's clock ran on") << false;
    // Its timestamps go on from before the stall: the pictures after it look 3 s late.
    QTest::newRow("the source's clock stood still") << true;
}

// After 3 s without pictures, the first one is shown as soon as it is ready, and the pace is even again.
void LivePacerTest::aStalledSourceIsShownAgainAtOnce()
{
    QFETCH(bool, clockStopped);
    LivePacer pacer;
    Run run;
    Feed(pacer, &run, 250, 0, [](int i) { return 20000 + (i % 3) * 2000; });
    const int64_t resumeUs = 250 * kPeriodUs + 3000000;
    for (int i = 0; i < 100; ++i) {
        const int64_t ready = resumeUs + i * kPeriodUs + 20000 + (i % 3) * 2000;
        const int64_t stamp = (clockStopped ? 250 * kPeriodUs : resumeUs) + i * kPeriodUs;
        run.readyUs.push_back(ready);
        run.dueUs.push_back(pacer.Due(uint32_t(stamp * 9 / 100), ready));
    }
    QVERIFY(run.dueUs[250] - run.readyUs[250] < kPeriodUs);
    for (size_t i = 252; i < run.dueUs.size(); ++i)
        QVERIFY2(std::abs(run.dueUs[i] - run.dueUs[i - 1] - kPeriodUs) <= 8000, qPrintable(QString::number(i)));
}

// A source whose clock runs 100 ppm fast for five minutes: the delay stays where it was.
void LivePacerTest::followsTheSourceClockWithoutDrift()
{
    LivePacer pacer;
    Run run;
    std::mt19937 random(3);
    std::uniform_int_distribution<int64_t> jitter(0, 4000);
    Feed(
        pacer, &run, 7500, 0, [&](int) { return 20000 + jitter(random); }, 100);
    const int64_t first = Median(Latencies(run, 250, 1500));
    const int64_t last = Median(Latencies(run, 6000, 7500));
    QVERIFY2(std::abs(last - first) <= 3000, qPrintable(QString("%1 %2").arg(first).arg(last)));
}

QTEST_APPLESS_MAIN(LivePacerTest)
#include "tst_LivePacer.moc"
