#include "ConnectionTable.h"

#include <QtTest>

#include <vector>

using lxs::ConnectionTable;
using lxs::ServerWorker;

namespace
{

// Stand-ins for two event loops; the table only tells them apart.
ServerWorker* const kLoopA = reinterpret_cast<ServerWorker*>(0x10);
ServerWorker* const kLoopB = reinterpret_cast<ServerWorker*>(0x20);
constexpr int kTotal = 4;
constexpr int kPerAddress = 3;

} // namespace

// Who gets in when the server is full, across loops: the newcomer is refused, unless it comes from a known
// address, which takes the place of the worst connection not logged on; a session never gives its place up.
class TestConnectionTable : public QObject
{
    Q_OBJECT

private:
    std::vector<std::pair<ServerWorker*, quint64>> m_evicted;
    ConnectionTable m_table{[this](ServerWorker* loop, quint64 id) { m_evicted.emplace_back(loop, id); }};

    quint64 Admit(ServerWorker* loop, const char* host, bool known, quint64* dropHere = nullptr)
    {
        const ConnectionTable::Admission admission = m_table.Admit(loop, host, known, kTotal, kTotal, kPerAddress);
        if (dropHere)
            *dropHere = admission.dropHere;
        return admission.id;
    }
    ConnectionTable::Logon LogOn(quint64 id)
    {
        return m_table.LogOn(id, [] { return true; });
    }

private slots:
    void init() { m_evicted.clear(); }
    void cleanup()
    {
        m_table.ForgetLoop(kLoopA);
        m_table.ForgetLoop(kLoopB);
        QCOMPARE(m_table.Size(), 0);
    }

    void fullServer_data()
    {
        QTest::addColumn<bool>("knownGuest");
        QTest::addColumn<bool>("failures");
        QTest::addColumn<bool>("loggedOn");
        QTest::addColumn<int>("victim");
        // Four connections: a (loop A, stranger), b (loop B, stranger), c (loop B, known), d (loop A, stranger).
        QTest::newRow("the oldest stranger, on its own loop") << false << false << false << 0;
        QTest::newRow("the stranger with failures, on another loop") << false << true << false << 1;
        QTest::newRow("a known guest before none: still a stranger first") << true << false << false << 0;
        QTest::newRow("sessions never: the one stranger left") << false << false << true << 3;
    }
    void fullServer()
    {
        QFETCH(bool, knownGuest);
        QFETCH(bool, failures);
        QFETCH(bool, loggedOn);
        QFETCH(int, victim);
        const quint64 ids[] = {Admit(kLoopA, "127.1.0.1", false), Admit(kLoopB, "127.1.0.2", false),
                               Admit(kLoopB, "127.0.0.1", knownGuest), Admit(kLoopA, "127.1.0.3", false)};
        for (quint64 id : ids)
            QVERIFY(id != 0);
        if (failures) {
            m_table.Failed(ids[1]);
            m_table.Failed(ids[1]);
            m_table.Failed(ids[3]);
        }
        if (loggedOn) {
            for (int i = 0; i < 3; ++i)
                QCOMPARE(LogOn(ids[i]), ConnectionTable::Logon::Done);
        }
        QCOMPARE(m_table.Size(), kTotal);
        // A stranger is refused; nothing gives its place up.
        QCOMPARE(Admit(kLoopB, "127.1.0.9", false), quint64(0));
        QVERIFY(m_evicted.empty());
        // A known address gets in: the worst goes, by its own loop or by the other one's.
        quint64 dropHere = 0;
        QVERIFY(Admit(kLoopA, "127.0.0.1", true, &dropHere) != 0);
        QCOMPARE(m_table.Size(), kTotal);
        const bool here = ids[victim] == dropHere;
        QVERIFY(here || (m_evicted.size() == 1 && m_evicted.front() == std::make_pair(kLoopB, ids[victim])));
        QCOMPARE(here, victim == 0 || victim == 3);
        // Given up once: its own close later frees nothing more.
        QVERIFY(!m_table.Remove(ids[victim]));
        QCOMPARE(m_table.Size(), kTotal);
    }

    // Connections not logged on up to their own bound, below the total: newcomers are refused just the same.
    void pendingBound()
    {
        LogOn(Admit(kLoopA, "127.1.0.1", false));
        const quint64 first = m_table.Admit(kLoopA, "127.1.0.2", false, kTotal, 2, kPerAddress).id;
        QVERIFY(first != 0);
        QVERIFY(m_table.Admit(kLoopB, "127.1.0.3", false, kTotal, 2, kPerAddress).id != 0);
        QCOMPARE(m_table.Admit(kLoopB, "127.1.0.4", false, kTotal, 2, kPerAddress).id, quint64(0));
        ConnectionTable::Admission known = m_table.Admit(kLoopA, "127.0.0.1", true, kTotal, 2, kPerAddress);
        QVERIFY(known.id != 0);
        QCOMPARE(known.dropHere, first);
        QCOMPARE(m_table.Pending(), 2);
    }

    // An evicted connection can never log on: its place went to another loop's newcomer while its log-on was checked.
    void evictedNeverLogsOn()
    {
        const char* hosts[kTotal] = {"127.1.0.1", "127.1.0.2", "127.1.0.3", "127.1.0.4"};
        quint64 ids[kTotal];
        for (int i = 0; i < kTotal; ++i)
            QVERIFY((ids[i] = Admit(kLoopB, hosts[i], false)) != 0);
        QVERIFY(Admit(kLoopA, "127.0.0.1", true) != 0);
        QCOMPARE(m_evicted.size(), size_t(1));
        QCOMPARE(m_evicted.front().second, ids[0]);
        bool added = false;
        QCOMPARE(m_table.LogOn(ids[0], [&added] { return added = true; }), ConnectionTable::Logon::Evicted);
        QVERIFY(!added);
        // A refused session leaves the connection as it was: not logged on, still the next to make room.
        QCOMPARE(m_table.LogOn(ids[1], [] { return false; }), ConnectionTable::Logon::Refused);
        QCOMPARE(m_table.Pending(), kTotal);
        QVERIFY(Admit(kLoopA, "127.0.0.1", true) != 0);
        QCOMPARE(m_evicted.back().second, ids[1]);
    }

    // Every connection logged on: even a known address is refused.
    void allLoggedOn()
    {
        for (int i = 0; i < kTotal; ++i)
            LogOn(Admit(i % 2 ? kLoopA : kLoopB, "127.1.0.1", false));
        QCOMPARE(m_table.Pending(), 0);
        QCOMPARE(Admit(kLoopA, "127.0.0.1", true), quint64(0));
        QVERIFY(m_evicted.empty());
    }

    // An address holding its share of connections not logged on: a stranger's newcomer is refused; at a known
    // address (a guesser sharing it) the worst of that address's own goes.
    void perAddress()
    {
        std::vector<quint64> ids;
        for (int i = 0; i < kPerAddress; ++i)
            ids.push_back(Admit(kLoopB, "127.0.0.1", true));
        m_table.Failed(ids[1]);
        QCOMPARE(Admit(kLoopA, "127.1.0.1", false), quint64(1 + ids.back()));
        QCOMPARE(Admit(kLoopA, "127.0.0.1", false), quint64(0));
        QVERIFY(Admit(kLoopA, "127.0.0.1", true) != 0);
        QCOMPARE(m_evicted.size(), size_t(1));
        QCOMPARE(m_evicted.front().second, ids[1]);
        QCOMPARE(m_table.Size(), kTotal);
    }
};

QTEST_GUILESS_MAIN(TestConnectionTable)
#include "tst_connectiontable.moc"
