#include "SessionTable.h"

#include <QtTest>

#include <string>

using lxs::SessionTable;

namespace
{

// Sessions given as "number account host active" lines.
SessionTable Table(const QStringList& lines)
{
    SessionTable table;
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        SessionTable::Session s;
        s.client.session = f[0].toULongLong();
        s.client.account = f[1].toStdString();
        s.client.address = (f[2] + QStringLiteral(":4000")).toStdString();
        s.host = f[2].toLatin1();
        s.active = f[3].toLongLong();
        table.Add(s);
    }
    return table;
}

quint64 Number(const SessionTable::Session* s)
{
    return s ? s->client.session : 0;
}

} // namespace

class TestSessionTable : public QObject
{
    Q_OBJECT

private slots:
    void idlestWithinBounds_data()
    {
        QTest::addColumn<QStringList>("sessions");
        // Touches applied first, as "number active" lines.
        QTest::addColumn<QStringList>("touches");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("bound");
        QTest::addColumn<quint64>("ofAccount");
        QTest::addColumn<quint64>("ofAddress");
        QTest::addColumn<quint64>("ofBusiest");

        const QStringList three{QStringLiteral("1 admin 127.0.0.1 50"), QStringLiteral("2 admin 127.0.0.2 30"),
                                QStringLiteral("3 admin 127.0.0.1 40")};
        QTest::newRow("below the bound") << three << QStringList() << QList<int>() << 4 << quint64(0) << quint64(0)
                                         << quint64(2);
        QTest::newRow("at the bound: the idlest")
            << three << QStringList() << QList<int>() << 2 << quint64(2) << quint64(3) << quint64(2);
        QTest::newRow("a bound below one counts as one")
            << three << QStringList() << QList<int>() << 0 << quint64(2) << quint64(3) << quint64(2);
        QTest::newRow("a request makes a session busy")
            << three << QStringList{QStringLiteral("2 90"), QStringLiteral("3 95")} << QList<int>() << 1 << quint64(1)
            << quint64(1) << quint64(1);
        QTest::newRow("equally idle: the oldest")
            << QStringList{QStringLiteral("7 admin 127.0.0.1 10"), QStringLiteral("5 admin 127.0.0.1 10")}
            << QStringList() << QList<int>() << 2 << quint64(5) << quint64(5) << quint64(5);
        QTest::newRow("a removed session is no longer counted")
            << three << QStringList() << QList<int>{2} << 2 << quint64(3) << quint64(3) << quint64(3);
        QTest::newRow("all removed") << three << QStringList() << QList<int>{1, 2, 3} << 1 << quint64(0) << quint64(0)
                                     << quint64(0);
        QTest::newRow("the busiest account gives one up")
            << QStringList{QStringLiteral("1 admin 127.0.0.1 10"), QStringLiteral("2 guard 127.0.0.1 20"),
                           QStringLiteral("3 guard 127.0.0.2 30")}
            << QStringList() << QList<int>() << 1 << quint64(1) << quint64(1) << quint64(2);
        QTest::newRow("equally busy: the first account by name")
            << QStringList{QStringLiteral("1 guard 127.0.0.1 10"), QStringLiteral("2 admin 127.0.0.2 20")}
            << QStringList() << QList<int>() << 1 << quint64(2) << quint64(1) << quint64(2);
    }

    // The session to end is the idlest of the account (of the address), and only once they hold the bound.
    void idlestWithinBounds()
    {
        QFETCH(QStringList, sessions);
        QFETCH(QStringList, touches);
        QFETCH(QList<int>, removed);
        QFETCH(int, bound);
        QFETCH(quint64, ofAccount);
        QFETCH(quint64, ofAddress);
        QFETCH(quint64, ofBusiest);
        SessionTable table = Table(sessions);
        for (const QString& touch : touches)
            table.Touch(touch.section(QLatin1Char(' '), 0, 0).toULongLong(),
                        touch.section(QLatin1Char(' '), 1, 1).toLongLong());
        for (int number : removed)
            QVERIFY(table.Remove(quint64(number)));
        QCOMPARE(Number(table.IdlestOfAccount("admin", bound)), ofAccount);
        QCOMPARE(Number(table.IdlestOfAddress("127.0.0.1", bound)), ofAddress);
        QCOMPARE(Number(table.IdlestOfBusiestAccount()), ofBusiest);
        QCOMPARE(int(table.Size()), sessions.size() - removed.size());
    }

    // Clients in log-on order; what was removed or cleared is gone from every index.
    void orderAndRemoval()
    {
        SessionTable table = Table({QStringLiteral("9 admin 127.0.0.9 1"), QStringLiteral("4 admin 127.0.0.4 2")});
        std::list<LxSDTOClient> clients{LxSDTOClient{}};
        table.Clients(clients);
        QCOMPARE(int(clients.size()), 2);
        QCOMPARE(clients.front().session, uint64_t(4));
        QCOMPARE(clients.back().session, uint64_t(9));
        // A longer list read again keeps no stale entries; a shorter one grows.
        std::list<LxSDTOClient> longer(5, LxSDTOClient{"127.9.9.9:1", "stale", "2000-01-01T00:00:00", 77});
        table.Clients(longer);
        QCOMPARE(int(longer.size()), 2);
        QCOMPARE(longer.front().session, uint64_t(4));
        QCOMPARE(longer.front().address, std::string("127.0.0.4:4000"));
        QCOMPARE(longer.back().account, std::string("admin"));
        QVERIFY(longer.back().logonTime.empty());
        QVERIFY(!table.Remove(5));
        table.Touch(5, 100);
        QCOMPARE(int(table.Size()), 2);
        table.Clear();
        QCOMPARE(Number(table.IdlestOfBusiestAccount()), quint64(0));
        QCOMPARE(Number(table.IdlestOfAddress("127.0.0.9", 1)), quint64(0));
        table.Clients(clients);
        QVERIFY(clients.empty());
    }
};

QTEST_GUILESS_MAIN(TestSessionTable)
#include "tst_sessiontable.moc"
