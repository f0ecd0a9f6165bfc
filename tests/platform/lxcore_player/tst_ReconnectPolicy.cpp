/*
 * Tests ReconnectPolicy's two answers: how long to wait before a given reconnect attempt, and
 * whether a given stream-loss reason is retried at all. The wait starts at 500 to 600 ms, doubles
 * with each attempt, and holds at 2000 to 2400 ms from the third attempt on. Jitter picks the
 * point within each range.
 */
#include "ReconnectPolicy.h"

#include <QtTest>

using lxcore::ReconnectPolicy;

// Lets QTest data columns hold LxStreamReason values; addColumn<LxStreamReason> in retries_data
// needs it.
Q_DECLARE_METATYPE(LxStreamReason)

// When a live view tries its camera again, as the player ships it, without the engine.
class ReconnectPolicyTest : public QObject
{
    Q_OBJECT

private slots:
    void waits_data();
    void waits();
    void neverWaitsLongerThanFiveSeconds();
    void retries_data();
    void retries();
};

void ReconnectPolicyTest::waits_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    QTest::newRow("first, soon after the loss") << 1 << 500 << 600;
    QTest::newRow("second") << 2 << 1000 << 1200;
    QTest::newRow("third: the longest") << 3 << 2000 << 2400;
    QTest::newRow("tenth") << 10 << 2000 << 2400;
    QTest::newRow("after an hour away") << 1800 << 2000 << 2400;
    // At the largest int, the attempt must stay on the cap rather than overflow into a short or
    // negative wait.
    QTest::newRow("counter run over") << std::numeric_limits<int>::max() << 2000 << 2400;
}

void ReconnectPolicyTest::waits()
{
    QFETCH(int, attempt);
    QFETCH(int, shortest);
    QFETCH(int, longest);
    // For attempt 2, jitter 0.0 gives 1000, 0.9999 gives 1199 and 1.0 gives 1200. Both ends of the
    // range are reachable, and fractional milliseconds are dropped.
    QCOMPARE(ReconnectPolicy::WaitMs(attempt, 0.0), shortest);
    QCOMPARE(ReconnectPolicy::WaitMs(attempt, 0.9999), longest - 1);
    QCOMPARE(ReconnectPolicy::WaitMs(attempt, 1.0), longest);
    const int middle = ReconnectPolicy::WaitMs(attempt, 0.5);
    QVERIFY(middle > shortest && middle < longest);
}

// A camera back is on screen again a few seconds later, however long it was gone.
void ReconnectPolicyTest::neverWaitsLongerThanFiveSeconds()
{
    QVERIFY(ReconnectPolicy::kMostWaitMs <= 5000);
    // Attempt 0 and jitter outside 0 to 1, such as -1.0 and 7.0, must still stay within the cap.
    for (int attempt = 0; attempt < 100; ++attempt)
        for (double jitter : {-1.0, 0.0, 0.3, 0.99, 1.0, 7.0})
            QVERIFY(ReconnectPolicy::WaitMs(attempt, jitter) <= ReconnectPolicy::kMostWaitMs);
}

void ReconnectPolicyTest::retries_data()
{
    QTest::addColumn<LxStreamReason>("reason");
    QTest::addColumn<bool>("retried");
    // Cameras lock an account after a few wrong passwords: the operator puts it right.
    QTest::newRow("wrong user name or password") << LxStreamReason::Credentials << false;
    QTest::newRow("no such stream (a camera still booting)") << LxStreamReason::NoStream << true;
    QTest::newRow("busy") << LxStreamReason::Busy << true;
    QTest::newRow("nothing answers") << LxStreamReason::NoAnswer << true;
    QTest::newRow("no picture to show") << LxStreamReason::NoPicture << true;
    QTest::newRow("the camera ended the stream") << LxStreamReason::Ended << true;
    QTest::newRow("no packets for 10 s") << LxStreamReason::Silent << true;
    QTest::newRow("anything else") << LxStreamReason::Other << true;
}

void ReconnectPolicyTest::retries()
{
    QFETCH(LxStreamReason, reason);
    QFETCH(bool, retried);
    QCOMPARE(ReconnectPolicy::Retries(reason), retried);
}

QTEST_GUILESS_MAIN(ReconnectPolicyTest)
#include "tst_ReconnectPolicy.moc"
