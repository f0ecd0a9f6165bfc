#include "CLxFile.h"
#include "PlayerText.h"

#include <QtTest>

class TestPlayerText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void maskUrlPassword_data();
    void maskUrlPassword();
    void recordTitle();
    void streamTitleIsMasked();
};

void TestPlayerText::initTestCase()
{
    // the titles as an English-speaking operator reads them
    auto* english = new QTranslator(this);
    QVERIFY(english->load(QStringLiteral(NELTA_PLAYER_DATA "/language/English.qm")));
    QCoreApplication::installTranslator(english);
}

void TestPlayerText::maskUrlPassword_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rtsp user and password") << "rtsp://admin:907381@127.0.0.1:554/mode=real&idc=1&ids=1"
                                            << "rtsp://admin:***@127.0.0.1:554/mode=real&idc=1&ids=1";
    QTest::newRow("vorn user and password") << "vorn://admin:s3cret@127.0.0.1:34567/mode=real&idc=2&ids=1"
                                            << "vorn://admin:***@127.0.0.1:34567/mode=real&idc=2&ids=1";
    QTest::newRow("user only") << "rtsp://viewer@127.0.0.1/live"
                               << "rtsp://viewer@127.0.0.1/live";
    QTest::newRow("no credentials") << "rtsp://127.0.0.1:8554/live?mode=real&idc=1&ids=1"
                                    << "rtsp://127.0.0.1:8554/live?mode=real&idc=1&ids=1";
    QTest::newRow("empty password") << "rtsp://admin:@127.0.0.1/live"
                                    << "rtsp://admin:***@127.0.0.1/live";
    QTest::newRow("at and colon in password") << "rtsp://admin:p@ss:w@rd@127.0.0.1/live"
                                              << "rtsp://admin:***@127.0.0.1/live";
    QTest::newRow("percent-encoded password") << "rtsp://admin:p%2Fw%40d@[::1]:554/live"
                                              << "rtsp://admin:***@[::1]:554/live";
    QTest::newRow("non-ASCII password") << QString::fromUtf8("rtsp://opérateur:mötörhead€@127.0.0.1/x")
                                        << QString::fromUtf8("rtsp://opérateur:***@127.0.0.1/x");
    QTest::newRow("at in the path only") << "rtsp://127.0.0.1:554/cam@1?user=a:b"
                                         << "rtsp://127.0.0.1:554/cam@1?user=a:b";
    QTest::newRow("at in the query only") << "rtsp://127.0.0.1?x=a:b@c"
                                          << "rtsp://127.0.0.1?x=a:b@c";
    QTest::newRow("no path") << "rtsp://admin:pw@127.0.0.1"
                             << "rtsp://admin:***@127.0.0.1";
    QTest::newRow("no scheme") << "admin:pw@127.0.0.1/live"
                               << "admin:pw@127.0.0.1/live";
    QTest::newRow("local file") << "/home/op/clips/a:b@c.mp4"
                                << "/home/op/clips/a:b@c.mp4";
    QTest::newRow("empty") << QString() << QString();
}

void TestPlayerText::maskUrlPassword()
{
    QFETCH(QString, url);
    QFETCH(QString, shown);
    QCOMPARE(MaskUrlPassword(url), shown);
}

void TestPlayerText::recordTitle()
{
    CLxFile entry;
    entry.SetUrl("lxfs://local/?disk=demo1&path=/media/demo1&filename=0_0_0_0_0_7");
    entry.timeS = CLxTime(2026, 12, 14, 8, 0, 0);
    entry.timeE = CLxTime(2026, 12, 14, 8, 15, 0);
    QCOMPARE(entry.kind, kLxFileDisk);
    QCOMPARE(PlayListTitle(entry), QString::fromUtf8("demo1 · CH1 · main · 2026-12-14 08:00:00–08:15:00"));
    entry.channel = 11;
    entry.stream = 1;
    entry.timeE = CLxTime(2026, 12, 15, 0, 5, 0);
    // a record that runs past midnight names its end day too
    QCOMPARE(PlayListTitle(entry), QString::fromUtf8("demo1 · CH12 · sub · 2026-12-14 08:00:00–2026-12-15 00:05:00"));
    // the engine keeps its own address
    QVERIFY(QByteArray(entry.url.GetBuffer()).startsWith("lxfs://local/"));
}

void TestPlayerText::streamTitleIsMasked()
{
    CLxFile entry;
    const char* url = "rtsp://admin:907381@127.0.0.1:554/mode=real&idc=1&ids=1";
    entry.SetUrl(url);
    QCOMPARE(entry.kind, kLxFileLive);
    QCOMPARE(PlayListTitle(entry), QStringLiteral("rtsp://admin:***@127.0.0.1:554/mode=real&idc=1&ids=1"));
    QCOMPARE(QByteArray(entry.url.GetBuffer()), QByteArray(url));
}

QTEST_GUILESS_MAIN(TestPlayerText)
#include "tst_playertext.moc"
