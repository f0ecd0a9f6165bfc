#include "LxPlayer.h"
#include "LxPlayerView.h"
#include "PlayerTestSupport.h"
#include "ReconnectPolicy.h"
#include "RtspTestServer.h"
#include "TestClip.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

using lxcore::ReconnectPolicy;

// A live view keeps trying its camera, against GStreamer's RTSP server on loopback, with the shipped waits: the
// picture is back soon after the camera, however long it was gone, and a refused password is not tried again.
class LiveKeeperTest : public QObject
{
    Q_OBJECT

    // A picture back within the policy's longest wait and this much for the open and the first picture; generous,
    // so that the verdict holds on 2 loaded cores under a sanitizer. The figure itself is printed.
    static constexpr int kOpenAllowanceMs = 10000;

    struct View {
        LXHANDLE player = nullptr;
        std::unique_ptr<EventLog> events = std::make_unique<EventLog>();
    };

    QTemporaryDir m_dir;
    QString m_clip;
    std::vector<View> m_views;

    static std::string Url(int port, const char* credentials = "")
    {
        return std::string("rtsp://") + credentials + "127.0.0.1:" + std::to_string(port) +
               "/live?mode=real&idc=1&ids=1";
    }
    static int FreePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }
    static uint64_t Decoded(LXHANDLE player)
    {
        LxPlayerStats stats;
        return LxPlayerGetStats(player, &stats) == 0 ? stats.decoded : 0;
    }
    static unsigned State(LXHANDLE player)
    {
        unsigned state = 0;
        LxPlayerGetState(player, &state);
        return state;
    }
    bool OpenViews(int count, const std::string& url)
    {
        for (int i = 0; i < count; ++i) {
            View v;
            if (LxPlayerCreate(&v.player, nullptr, nullptr) != 0)
                return false;
            LxPlayerAttachStream(v.player, v.events.get(), &EventLog::OnSignal);
            const bool ok = LxPlayerOpenUrl(v.player, url.c_str()) == 0 && LxPlayerStart(v.player) == 0;
            m_views.push_back(std::move(v));
            if (!ok)
                return false;
        }
        return true;
    }
    // Milliseconds until every view decodes a new picture, from now.
    qint64 PictureBackMs()
    {
        std::vector<uint64_t> before;
        for (const View& v : m_views)
            before.push_back(Decoded(v.player));
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            bool all = true;
            for (size_t i = 0; i < m_views.size(); ++i)
                all = all && Decoded(m_views[i].player) > before[i] + 1;
            if (all || clock.elapsed() > ReconnectPolicy::kMostWaitMs + kOpenAllowanceMs)
                return clock.elapsed();
            QTest::qWait(20);
        }
    }
    // Every wait told stays within the policy, and the tries count up from 1.
    static void CheckWaits(const EventLog& events)
    {
        const std::vector<EventLog::Loss> losses = events.Losses();
        QVERIFY(!losses.empty());
        for (const EventLog::Loss& loss : losses) {
            QVERIFY(loss.retry >= 1);
            QVERIFY2(loss.delayMs >= ReconnectPolicy::WaitMs(loss.retry, 0) &&
                         loss.delayMs <= ReconnectPolicy::WaitMs(loss.retry, 1),
                     qPrintable(QString("try %1 after %2 ms").arg(loss.retry).arg(loss.delayMs)));
        }
    }

private slots:
    void initTestCase()
    {
        m_clip = m_dir.filePath(QStringLiteral("live.mp4"));
        TestClip clip;
        clip.seconds = 4;
        QCOMPARE(clip.Write(m_clip.toStdString()), 0);
    }

    void cleanup()
    {
        for (View& v : m_views)
            LxPlayerDelete(v.player);
        m_views.clear();
    }

    void lateCameraIsTriedUntilItComesUp_data()
    {
        QTest::addColumn<int>("views");
        QTest::newRow("1 view") << 1;
        QTest::newRow("16 views") << 16;
    }

    // A camera that does not answer when its view opens (still booting, a cable out) is tried until it does.
    void lateCameraIsTriedUntilItComesUp()
    {
        QFETCH(int, views);
        const int port = FreePort();
        QVERIFY(port > 0);
        QVERIFY(OpenViews(views, Url(port)));
        for (const View& v : m_views)
            QTRY_VERIFY_WITH_TIMEOUT(v.events->Count(LXEVENT_STREAM_LOST) >= 3, 30000);
        for (const View& v : m_views) {
            QCOMPARE(v.events->Count(LXEVENT_LOGIN_RESULT), 0);
            QCOMPARE(v.events->Losses().front().reason, LxStreamReason::NoAnswer);
            QVERIFY(State(v.player) & LXSTATE_RETRY);
            CheckWaits(*v.events);
        }
        RtspTestServer server;
        QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip, QString::number(port)}));
        const qint64 backMs = PictureBackMs();
        qInfo("pictures of %d views back %lld ms after the camera", views, backMs);
        QVERIFY(backMs <= ReconnectPolicy::kMostWaitMs + kOpenAllowanceMs);
        for (const View& v : m_views) {
            QTRY_VERIFY(v.events->Count(LXEVENT_LOGIN_RESULT) == 1);
            QCOMPARE(v.events->Logins().front(), 0);
            QVERIFY(!(State(v.player) & LXSTATE_RETRY));
        }
    }

    void outage_data()
    {
        QTest::addColumn<int>("outageMs");
        QTest::addColumn<int>("views");
        QTest::newRow("3 s, 1 view") << 3000 << 1;
        // Past the longest wait: what holds after 12 s holds after an hour, the wait stays the same.
        QTest::newRow("12 s, 1 view") << 12000 << 1;
        QTest::newRow("12 s, 16 views") << 12000 << 16;
    }

    // A camera lost while playing is back on screen soon after it is, and many views do not knock at once.
    void outage()
    {
        QFETCH(int, outageMs);
        QFETCH(int, views);
        auto server = std::make_unique<RtspTestServer>();
        QVERIFY(server->Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip}));
        const int port = server->Port();
        QVERIFY(OpenViews(views, Url(port)));
        for (const View& v : m_views)
            QTRY_VERIFY_WITH_TIMEOUT(Decoded(v.player) > 2, 20000);
        server.reset();
        QTest::qWait(outageMs);
        server = std::make_unique<RtspTestServer>();
        QVERIFY(server->Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip, QString::number(port)}));
        const qint64 backMs = PictureBackMs();
        qInfo("pictures of %d views back %lld ms after a %d ms outage", views, backMs, outageMs);
        QVERIFY(backMs <= ReconnectPolicy::kMostWaitMs + kOpenAllowanceMs);
        std::set<int> firstWaits;
        for (const View& v : m_views) {
            CheckWaits(*v.events);
            const std::vector<EventLog::Loss> losses = v.events->Losses();
            QCOMPARE(losses.front().reason, LxStreamReason::Ended);
            QCOMPARE(losses.front().retry, 1);
            firstWaits.insert(losses.front().delayMs);
            QTRY_VERIFY(v.events->Count(LXEVENT_LOGIN_RESULT) == 2);
            QCOMPARE(v.events->Logins().back(), 0);
        }
        // Each view draws its own jitter.
        if (views > 1)
            QVERIFY2(firstWaits.size() > 1, "16 views knocked at the same instant");
    }

    // Cameras lock an account after a few wrong passwords: the view says so once and waits for the operator.
    void refusedPasswordIsNotTriedAgain()
    {
        RtspTestServer server;
        QVERIFY(
            server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip, "--auth", "digest", "user", "s3cret"}));
        QVERIFY(OpenViews(1, Url(server.Port(), "user:guess@")));
        const View& v = m_views.front();
        QTRY_VERIFY_WITH_TIMEOUT(v.events->Count(LXEVENT_LOGIN_RESULT) == 1, 15000);
        QVERIFY(v.events->Logins().front() != 0);
        QCOMPARE(v.events->LoginReasons().front(), LxStreamReason::Credentials);
        QTRY_VERIFY(State(v.player) & LXSTATE_END);
        QVERIFY(State(v.player) & LXSTATE_ERROR);
        QVERIFY(!(State(v.player) & LXSTATE_RETRY));
        const int told = v.events->Total();
        QTest::qWait(ReconnectPolicy::kMostWaitMs + 1000);
        QCOMPARE(v.events->Total(), told);
        QCOMPARE(v.events->Count(LXEVENT_STREAM_LOST), 0);
    }
};

QTEST_MAIN(LiveKeeperTest)
#include "tst_LiveKeeper.moc"
