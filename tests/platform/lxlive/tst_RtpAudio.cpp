#include "RtpAudio.h"

#include <QtTest>

using namespace lxlive;

class RtpAudioTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheFormat();
    void splitsAccessUnits_data();
    void splitsAccessUnits();
};

void RtpAudioTest::readsTheFormat()
{
    AacFormat f;
    QVERIFY(ParseAacFormat("streamtype=5;profile-level-id=2;mode=AAC-hbr;config=1408;sizelength=13;indexlength=3;"
                           "indexdeltalength=3",
                           &f));
    QCOMPARE(f.sizeLength, 13);
    QCOMPARE(f.indexLength, 3);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(f.config.data()), int(f.config.size())).toHex(),
             QByteArray("1408"));
    QVERIFY(!ParseAacFormat("mode=AAC-hbr;config=1408", &f));
    QVERIFY(!ParseAacFormat("sizelength=13;indexlength=3", &f));
    QVERIFY(!ParseAacFormat("sizelength=13;indexlength=3;ctsdeltalength=16;config=1408", &f));
    QVERIFY(!ParseAacFormat("sizelength=40;config=1408", &f));
}

void RtpAudioTest::splitsAccessUnits_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QList<int>>("sizes");
    // 16 bits of headers per unit: 13 of size, 3 of index.
    QTest::newRow("one unit") << QByteArray::fromHex("0010"
                                                     "0018"
                                                     "aabbcc")
                              << true << QList<int>{3};
    QTest::newRow("two units") << QByteArray::fromHex("0020"
                                                      "0010"
                                                      "0018"
                                                      "aabbccdd"
                                                      "eeff")
                               << true << QList<int>{2, 3};
    QTest::newRow("a unit cut over packets") << QByteArray::fromHex("0010"
                                                                    "0800"
                                                                    "aabb")
                                             << true << QList<int>{};
    QTest::newRow("second unit past the end") << QByteArray::fromHex("0020"
                                                                     "0010"
                                                                     "0800"
                                                                     "aabbcc")
                                              << false << QList<int>{};
    QTest::newRow("headers past the end") << QByteArray::fromHex("0100"
                                                                 "0010")
                                          << false << QList<int>{};
    QTest::newRow("no headers") << QByteArray::fromHex("0000aabb") << false << QList<int>{};
    QTest::newRow("half a header") << QByteArray::fromHex("0008"
                                                          "00aabb")
                                   << false << QList<int>{};
    QTest::newRow("too short") << QByteArray::fromHex("00") << false << QList<int>{};
}

// Units come out whole and within the payload, or not at all.
void RtpAudioTest::splitsAccessUnits()
{
    QFETCH(QByteArray, payload);
    AacFormat f;
    QVERIFY(ParseAacFormat("sizelength=13;indexlength=3;indexdeltalength=3;config=1408", &f));
    std::vector<AacUnit> units;
    QTEST(SplitAacUnits(f, reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size()), &units),
          "fits");
    QList<int> sizes;
    for (const AacUnit& u : units) {
        QVERIFY(u.data >= reinterpret_cast<const uint8_t*>(payload.constData()));
        QVERIFY(u.data + u.size <= reinterpret_cast<const uint8_t*>(payload.constData()) + payload.size());
        sizes << int(u.size);
    }
    QTEST(sizes, "sizes");
}

QTEST_APPLESS_MAIN(RtpAudioTest)
#include "tst_RtpAudio.moc"
