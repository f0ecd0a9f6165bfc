/*
 * Tests lxs::SessionTable through a helper that builds a table from "number account host" strings.
 * countsPerAccountAndAddress checks the per-account and per-address counts as sessions are added
 * and removed. orderAndRemoval checks the order in which Clients fills a list, and that Remove and
 * Clear empty every index. Each slot builds its own table, so the slots share no state.
 */
#include "SessionTable.h"

#include <QtTest>

#include <string>

using lxs::SessionTable;

namespace
{

// Sessions given as "number account host" lines.
SessionTable Table(const QStringList& lines)
{
    SessionTable table;
    for (const QString& line : lines) {
        // Fields are split on single spaces and indexed without checks, so every line must have at
        // least three fields: the number, the account, and the host that is used for both host and
        // address.
        const QStringList f = line.split(QLatin1Char(' '));
        SessionTable::Session s;
        s.client.session = f[0].toULongLong();
        s.client.account = f[1].toStdString();
        s.client.address = (f[2] + QStringLiteral(":4000")).toStdString();
        s.host = f[2].toLatin1();
        table.Add(s);
    }
    return table;
}

} // namespace

class TestSessionTable : public QObject
{
    Q_OBJECT

private slots:
    void countsPerAccountAndAddress_data()
    {
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("ofAdmin");
        QTest::addColumn<int>("ofFirstAddress");

        const QStringList three{QStringLiteral("1 admin 127.0.0.1"), QStringLiteral("2 admin 127.0.0.2"),
                                QStringLiteral("3 guard 127.0.0.1")};
        QTest::newRow("none") << QStringList() << QList<int>() << 0 << 0;
        QTest::newRow("two accounts, two addresses") << three << QList<int>() << 2 << 2;
        QTest::newRow("a removed session is no longer counted") << three << QList<int>{1} << 1 << 1;
        QTest::newRow("all removed") << three << QList<int>{1, 2, 3} << 0 << 0;
        // Session number 4 is added twice with the same account and host, and the expected counts
        // are 1, so a repeated number must not be counted again.
        QTest::newRow("a number taken twice counts once")
            << QStringList{QStringLiteral("4 admin 127.0.0.1"), QStringLiteral("4 admin 127.0.0.1")} << QList<int>()
            << 1 << 1;
    }

    // What the server's bounds are checked against: sessions per account and per address, as they come and go.
    void countsPerAccountAndAddress()
    {
        QFETCH(QStringList, sessions);
        QFETCH(QList<int>, removed);
        QFETCH(int, ofAdmin);
        QFETCH(int, ofFirstAddress);
        SessionTable table = Table(sessions);
        // Every number listed for removal exists in its row, so each Remove must report success.
        for (int number : removed)
            QVERIFY(table.Remove(quint64(number)));
        QCOMPARE(table.OfAccount("admin"), ofAdmin);
        QCOMPARE(table.OfAddress("127.0.0.1"), ofFirstAddress);
        // An account or address that was never added counts as zero.
        QCOMPARE(table.OfAccount("nobody"), 0);
        QCOMPARE(table.OfAddress("127.9.9.9"), 0);
    }

    // Clients in log-on order; what was removed or cleared is gone from every index.
    void orderAndRemoval()
    {
        SessionTable table = Table({QStringLiteral("9 admin 127.0.0.9"), QStringLiteral("4 admin 127.0.0.4")});
        // The list starts with one default entry, and the expected size is 2, not 3, so Clients
        // replaces the contents instead of appending.
        std::list<LxSDTOClient> clients{LxSDTOClient{}};
        table.Clients(clients);
        QCOMPARE(int(clients.size()), 2);
        // Session 9 was added before 4 yet comes last, so the order is not the order of Add.
        QCOMPARE(clients.front().session, uint64_t(4));
        QCOMPARE(clients.back().session, uint64_t(9));
        // A longer list read again keeps no stale entries; a shorter one grows.
        std::list<LxSDTOClient> longer(5, LxSDTOClient{"127.9.9.9:1", "stale", "2000-01-01T00:00:00", 77});
        // Every field of the five reused entries is filled; the check that logonTime is empty
        // shows that each reused entry is overwritten field by field, blanks included.
        table.Clients(longer);
        QCOMPARE(int(longer.size()), 2);
        QCOMPARE(longer.front().session, uint64_t(4));
        QCOMPARE(longer.front().address, std::string("127.0.0.4:4000"));
        QCOMPARE(longer.back().account, std::string("admin"));
        QVERIFY(longer.back().logonTime.empty());
        // Removing a number that is absent returns false and leaves both sessions in place.
        QVERIFY(!table.Remove(5));
        QCOMPARE(int(table.Size()), 2);
        // After Clear, both indexes count zero and Clients yields an empty list.
        table.Clear();
        QCOMPARE(table.OfAccount("admin"), 0);
        QCOMPARE(table.OfAddress("127.0.0.9"), 0);
        table.Clients(clients);
        QVERIFY(clients.empty());
    }
};

QTEST_GUILESS_MAIN(TestSessionTable)
#include "tst_sessiontable.moc"
