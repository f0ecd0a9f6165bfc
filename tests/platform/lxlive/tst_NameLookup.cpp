/*
 * Checks that a name lookup whose server never answers still lets a view stop quickly, that
 * lookups given up this way are counted and capped, and that a numeric address resolves.
 * SilentServer hands out a resolver that blocks every caller until Answer or its destructor
 * releases them, and it counts callers so a test can wait for the first call. Tests that block
 * lookups release the server before they end, and cleanup then waits for NameLookup::Pending to
 * reach zero, so no abandoned lookup carries into the next test.
 */
#include "NameLookup.h"
#include "RtspClient.h"

#include <QElapsedTimer>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

using lxlive::NameLookup;
using lxlive::RtspClient;

namespace
{

// A name server that does not answer until the test lets it. It outlives every lookup still inside it, which may
// be waking up to leave when the test ends.
class SilentServer
{
public:
    // Releases every blocked caller, then waits until all have left the resolver. They still use
    // m_lock and m_changed on their way out, so destroying those first would pull them from under
    // a waiting thread.
    ~SilentServer()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_answer = true;
        m_changed.notify_all();
        m_changed.wait(hold, [this] { return m_inside == 0; });
    }

    NameLookup::Resolver Resolver()
    {
        // Each call notifies after every change of m_inside so the destructor's wait re-checks it.
        // Once released, it returns no addresses.
        return [this](const std::string&, const std::string&) {
            std::unique_lock<std::mutex> hold(m_lock);
            ++m_asked;
            ++m_inside;
            m_changed.notify_all();
            m_changed.wait(hold, [this] { return m_answer; });
            --m_inside;
            m_changed.notify_all();
            return std::vector<NameLookup::Address>();
        };
    }
    void Answer()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_answer = true;
        m_changed.notify_all();
    }
    int Asked()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_asked;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_answer = false;
    int m_asked = 0;
    // Callers currently blocked in the resolver; the destructor must not return while this is
    // above zero.
    int m_inside = 0;
};

} // namespace

// A host name whose lookup never answers keeps no view from stopping.
class NameLookupTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void aStoppingViewLeavesTheLookupBehind_data();
    void aStoppingViewLeavesTheLookupBehind();
    void boundsTheLookupsLeftRunning();
    void findsLoopback();
};

void NameLookupTest::cleanup()
{
    // The lookups given up on end once their name server answers.
    QTRY_COMPARE_WITH_TIMEOUT(NameLookup::Pending(), 0, 30000);
}

void NameLookupTest::aStoppingViewLeavesTheLookupBehind_data()
{
    QTest::addColumn<bool>("throughTheClient");
    QTest::newRow("the lookup") << false;
    QTest::newRow("a view's RTSP client") << true;
}

void NameLookupTest::aStoppingViewLeavesTheLookupBehind()
{
    QFETCH(bool, throughTheClient);
    SilentServer server;
    std::atomic<bool> stop{false};
    int result = 0;
    std::thread view([&] {
        if (throughTheClient) {
            RtspClient client;
            client.SetInterrupt(&stop);
            client.SetResolver(server.Resolver());
            result = client.Describe("rtsp://camera.invalid/live");
        } else {
            std::vector<NameLookup::Address> found;
            result =
                NameLookup::Resolve("camera.invalid", "554", &stop, RtspClient::kAnswerUs, &found, server.Resolver());
        }
    });
    // The stop flag is set only once the lookup is inside the resolver, so the test exercises
    // stopping while blocked, not before the call starts.
    QTRY_COMPARE(server.Asked(), 1);
    QElapsedTimer clock;
    clock.start();
    stop = true;
    view.join();
    // Within a few of its 50 ms waits, however loaded the machine, and far from the answer's 10 s.
    QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()));
    QCOMPARE(result, throughTheClient ? -1 : NameLookup::kStopped);
    // The given-up lookup keeps running behind the view and counts as pending until Answer lets it
    // finish.
    QCOMPARE(NameLookup::Pending(), 1);
    server.Answer();
}

void NameLookupTest::boundsTheLookupsLeftRunning()
{
    SilentServer server;
    // With stop already set, each call returns kStopped but leaves its lookup pending, so
    // kMostPending calls fill the cap and one more is refused as kBusy.
    std::atomic<bool> stop{true};
    std::vector<NameLookup::Address> found;
    for (int i = 0; i < NameLookup::kMostPending; ++i)
        QCOMPARE(NameLookup::Resolve("camera.invalid", "554", &stop, 0, &found, server.Resolver()),
                 NameLookup::kStopped);
    QCOMPARE(NameLookup::Resolve("camera.invalid", "554", &stop, 0, &found, server.Resolver()), NameLookup::kBusy);
    QCOMPARE(NameLookup::Pending(), NameLookup::kMostPending);
    server.Answer();
    QTRY_COMPARE_WITH_TIMEOUT(NameLookup::Pending(), 0, 30000);
    stop = false;
    // The resolver now answers at once with an empty list, so the result is kNotFound rather than
    // kStopped or kBusy.
    QCOMPARE(NameLookup::Resolve("camera.invalid", "554", &stop, 100000, &found, server.Resolver()),
             NameLookup::kNotFound);
}

void NameLookupTest::findsLoopback()
{
    std::vector<NameLookup::Address> found;
    // A numeric address with no stop flag resolves through the system resolver to exactly one IPv4
    // entry.
    QCOMPARE(
        NameLookup::Resolve("127.0.0.1", "554", nullptr, RtspClient::kAnswerUs, &found, NameLookup::SystemResolver), 0);
    QCOMPARE(int(found.size()), 1);
    QCOMPARE(int(found[0].address.ss_family), AF_INET);
}

QTEST_GUILESS_MAIN(NameLookupTest)
#include "tst_NameLookup.moc"
