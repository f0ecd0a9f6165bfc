#include "MediaInput.h"
#include "PaceSlot.h"
#include "PlayerCore.h"
#include "TestClip.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using lxcore::PaceSlot;
using lxcore::PlayerCore;
using Clock = std::chrono::steady_clock;

// Views resumed together take their pictures at instants spread over the picture period, each decoding its next
// picture only once its own slot has come: together they would crowd the cores at one instant of every period.
class PaceSlotTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void slotsSpreadEvenly_data();
    void slotsSpreadEvenly();
    void aGivenBackSlotIsTakenAgain();
    void nextSlotComesWithinOnePeriod_data();
    void nextSlotComesWithinOnePeriod();
    void resumedViewsDecodeEachAtItsOwnSlot();

private:
    QTemporaryDir m_dir;
    QString m_clip;
};

namespace
{

constexpr int64_t kPeriodUs = 40000;

// The gaps between the phases, round the period: the first is the one after the last phase.
std::vector<double> Gaps(std::vector<double> phases)
{
    std::sort(phases.begin(), phases.end());
    std::vector<double> gaps;
    for (size_t i = 0; i < phases.size(); ++i)
        gaps.push_back(i == 0 ? phases[0] + 1 - phases.back() : phases[i] - phases[i - 1]);
    return gaps;
}

} // namespace

void PaceSlotTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_clip = m_dir.filePath(QStringLiteral("view.mp4"));
    TestClip clip;
    clip.seconds = 10;
    QCOMPARE(clip.Write(m_clip.toStdString()), 0);
}

void PaceSlotTest::slotsSpreadEvenly_data()
{
    QTest::addColumn<int>("views");
    for (int views : {1, 2, 3, 4, 9, 16})
        QTest::addRow("%d views", views) << views;
}

void PaceSlotTest::slotsSpreadEvenly()
{
    QFETCH(int, views);
    std::vector<PaceSlot> held;
    std::vector<double> phases;
    for (int i = 0; i < views; ++i) {
        held.push_back(PaceSlot::Take());
        phases.push_back(held.back().Phase());
        QVERIFY(phases.back() >= 0 && phases.back() < 1);
    }
    const std::vector<double> gaps = Gaps(phases);
    const double narrowest = *std::min_element(gaps.begin(), gaps.end());
    const double widest = *std::max_element(gaps.begin(), gaps.end());
    // Halving the widest gap each time: no two closer than half an even share, none apart by more than two.
    QVERIFY2(narrowest >= 0.5 / views - 1e-9, QByteArray::number(narrowest));
    QVERIFY2(widest <= 2.0 / views + 1e-9, QByteArray::number(widest));
}

// A view that stops gives its slot back, and the next view to play fills that gap rather than crowding another.
void PaceSlotTest::aGivenBackSlotIsTakenAgain()
{
    std::vector<PaceSlot> held;
    for (int i = 0; i < 8; ++i)
        held.push_back(PaceSlot::Take());
    const double freed = held[5].Phase();
    held.erase(held.begin() + 5);
    const PaceSlot next = PaceSlot::Take();
    QCOMPARE(next.Phase(), freed);
}

void PaceSlotTest::nextSlotComesWithinOnePeriod_data()
{
    QTest::addColumn<int64_t>("periodUs");
    QTest::addColumn<int64_t>("laterUs");
    QTest::newRow("25 a second") << int64_t(40000) << int64_t(0);
    QTest::newRow("25 a second, later") << int64_t(40000) << int64_t(123457);
    QTest::newRow("twice the speed") << int64_t(20000) << int64_t(7);
    QTest::newRow("a sixteenth of the speed") << int64_t(640000) << int64_t(1000001);
}

void PaceSlotTest::nextSlotComesWithinOnePeriod()
{
    QFETCH(int64_t, periodUs);
    QFETCH(int64_t, laterUs);
    std::vector<PaceSlot> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(PaceSlot::Take());
    const Clock::time_point after = Clock::now() + std::chrono::microseconds(laterUs);
    const Clock::time_point first = held[0].Next(after, periodUs);
    for (const PaceSlot& slot : held) {
        const Clock::time_point next = slot.Next(after, periodUs);
        QVERIFY(next >= after);
        QVERIFY(next - after < std::chrono::microseconds(periodUs));
        // A slot's instant is its own next one, and the one after comes a period later.
        QVERIFY(slot.Next(next, periodUs) == next);
        QVERIFY(slot.Next(next + std::chrono::microseconds(1), periodUs) == next + std::chrono::microseconds(periodUs));
        // The slots keep their places in the period relative to each other.
        const double apart = std::chrono::duration_cast<std::chrono::microseconds>(next - first).count();
        const double expected = std::fmod(slot.Phase() - held[0].Phase() + 1, 1) * periodUs;
        const double off = std::fmod(apart - expected + 2.0 * periodUs, double(periodUs));
        QVERIFY2(off <= 2 || off >= periodUs - 2, QByteArray::number(off));
    }
}

// Four views paused and resumed in one turn: each decodes its next picture at a slot of its own, not at once.
void PaceSlotTest::resumedViewsDecodeEachAtItsOwnSlot()
{
    constexpr int kViews = 4;
    std::vector<std::unique_ptr<PlayerCore>> views;
    for (int i = 0; i < kViews; ++i) {
        views.push_back(std::make_unique<PlayerCore>(nullptr));
        lxcore::PlayItem item;
        item.uri = item.source = m_clip.toStdString();
        std::vector<lxcore::PlayItem> items{item};
        views.back()->SetItems(std::move(items));
        QCOMPARE(views.back()->Start(), 0);
    }
    for (auto& view : views)
        QTRY_VERIFY(view->Counters().decoded >= 5);
    for (auto& view : views)
        QCOMPARE(view->Pause(), 0);
    // Paused: each view stands on its picture.
    for (auto& view : views) {
        const auto standsStill = [&] {
            const uint64_t decoded = view->Counters().decoded;
            QTest::qWait(200);
            return view->Counters().decoded == decoded;
        };
        QTRY_VERIFY_WITH_TIMEOUT(standsStill(), 10000);
    }
    const int64_t resumed = lxlive::SteadyUs(Clock::now());
    for (auto& view : views)
        QCOMPARE(view->Resume(), 0);
    std::vector<int64_t> instants;
    for (auto& view : views) {
        const lxcore::PlayerCounters& c = view->Counters();
        QTRY_VERIFY_WITH_TIMEOUT(c.slotDecodeUs >= resumed, 10000);
        const int64_t slot = c.slotUs;
        // The slot comes after the resume, and the view decodes no sooner.
        QVERIFY2(slot >= resumed, QByteArray::number(qint64(slot - resumed)));
        QVERIFY2(c.slotDecodeUs >= slot, QByteArray::number(qint64(c.slotDecodeUs - slot)));
        instants.push_back(slot);
    }
    // Out of step: four views a quarter of the period apart, whatever order they took their slots in.
    std::vector<double> phases;
    for (int64_t instant : instants)
        phases.push_back(double(((instant - instants[0]) % kPeriodUs + kPeriodUs) % kPeriodUs) / kPeriodUs);
    const std::vector<double> gaps = Gaps(phases);
    for (double gap : gaps)
        QVERIFY2(qAbs(gap - 0.25) < 0.01, QByteArray::number(gap));
    for (auto& view : views)
        view->Stop();
}

QTEST_MAIN(PaceSlotTest)
#include "tst_PaceSlot.moc"
