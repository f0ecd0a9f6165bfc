/*
 * Data-driven Qt tests that pin down what TamsuSettings must do: clamp event-row counts, parse
 * 16-bit numbers, read the port with a default, and round-trip the event-host limits through an
 * INI file. Each `_data` slot fills a table, and its paired slot runs once per row, fetching that
 * row's columns by name.
 */
#include "TamsuSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestTamsuSettings : public QObject
{
    Q_OBJECT
private slots:
    // Test mode sends QStandardPaths to test-only locations, so no run reads or writes the user's
    // real configuration.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void clampEventRows_data();
    void clampEventRows();
    void parseUInt16_data();
    void parseUInt16();
    void readPort_data();
    void readPort();
    void limitsFromFile();
};

void TestTamsuSettings::clampEventRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Values below 100000, negative numbers and non-numeric text are all expected to come back as
    // the floor, 100000.
    QTest::newRow("below") << "50"
                           << "100000";
    QTest::newRow("negative") << "-5"
                              << "100000";
    QTest::newRow("not a number") << ""
                                  << "100000";
    QTest::newRow("inside") << "2000000000"
                            << "2000000000";
    QTest::newRow("lowest") << "100000"
                            << "100000";
    // 3000000000 is larger than a signed 32-bit int, so it is expected to be capped at 2147483647.
    QTest::newRow("above") << "3000000000"
                           << "2147483647";
}

void TestTamsuSettings::clampEventRows()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TamsuSettings::ClampEventRows(text), expected);
}

void TestTamsuSettings::parseUInt16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    // Empty text is expected to count as success and give 0, not as a failure.
    QTest::newRow("empty reads as 0") << "" << true << 0;
    QTest::newRow("plain") << "16" << true << 16;
    QTest::newRow("highest") << "65535" << true << 65535;
    // Narrowing 65536 would silently give 0 devices.
    QTest::newRow("beyond 16 bits") << "65536" << false << 0;
    QTest::newRow("negative") << "-1" << false << 0;
}

void TestTamsuSettings::parseUInt16()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // The value is only compared when parsing succeeds, so what a failed parse leaves in `parsed`
    // is not checked.
    uint16_t parsed = 7;
    QCOMPARE(TamsuSettings::ParseUInt16(text, &parsed), ok);
    if (ok)
        QCOMPARE(int(parsed), value);
}

void TestTamsuSettings::readPort_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("port");
    // A null QString means the key is never written, so ReadPort is expected to fall back to 8432.
    QTest::newRow("missing") << QString() << true << 8432;
    QTest::newRow("high port") << "40000" << true << 40000;
    // 65537 truncated to 16 bits would be 1 (65537 − 65536), so it must be rejected rather than
    // narrowed.
    QTest::newRow("wraps to 1") << "65537" << false << 0;
    QTest::newRow("zero") << "0" << false << 0;
    QTest::newRow("text") << "abc" << false << 0;
}

void TestTamsuSettings::readPort()
{
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    QFETCH(int, port);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("TamsuServer.ini")), QSettings::IniFormat);
    // isNull, not isEmpty, separates a missing key from one stored as an empty string.
    if (!stored.isNull())
        settings.setValue(QStringLiteral("port"), stored);
    const TamsuPortValue value = TamsuSettings::ReadPort(settings);
    QCOMPARE(value.valid, valid);
    if (valid)
        QCOMPARE(int(value.port), port);
}

void TestTamsuSettings::limitsFromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TamsuServer.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        // The checks below expect the fields in this order: device count, event rows, picture
        // days, database path, picture path.
        TamsuEventHost t{"12", "150000", "3", "C:/data/dbs", "pics"};
        TamsuSettings::WriteTexts(settings, t);
    }
    QSettings settings(path, QSettings::IniFormat);
    const TamsuLimits limits = TamsuSettings::ReadLimits(settings);
    QVERIFY(limits.valid);
    QCOMPARE(int(limits.maxDevNum), 12);
    QCOMPARE(limits.maxEventRows, 150000u);
    QCOMPARE(int(limits.maxPicDays), 3);
    QCOMPARE(limits.pathDbs, QStringLiteral("C:/data/dbs"));
    QCOMPARE(limits.pathPic, QStringLiteral("pics"));
    // 70000 does not fit in 16 bits, so one bad field must make the whole limits result invalid.
    settings.setValue(QStringLiteral("EventHost/MaxDevNum"), QStringLiteral("70000"));
    QVERIFY(!TamsuSettings::ReadLimits(settings).valid);
}

QTEST_GUILESS_MAIN(TestTamsuSettings)
#include "tst_tamsu_settings.moc"
