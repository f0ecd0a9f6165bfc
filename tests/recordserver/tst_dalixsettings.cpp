/*
 * Checks how DalixSettings reads and writes the port and HDDFull keys of an INI file. Each row
 * writes a fresh file in its own temporary folder before the object under test opens it. A port
 * that is missing, not a number or outside 1 to 65535 reads as 8431, and that value is written
 * back to the file; a valid port is left as stored. HDDFull reads as overwrite for any non-zero
 * value and is written back as 0 or 1.
 */
#include "DalixSettings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestDalixSettings : public QObject
{
    Q_OBJECT

private slots:
    // Test mode keeps QStandardPaths away from the user's real folders for every test in this
    // class.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void portRules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("missing") << QString() << 8431 << true;
        QTest::newRow("zero") << "0" << 8431 << true;
        QTest::newRow("negative") << "-5" << 8431 << true;
        QTest::newRow("plain") << "8000" << 8000 << false;
        QTest::newRow("lowest") << "1" << 1 << false;
        // a cut to 16 signed bits used to move these to another port
        QTest::newRow("above 32767") << "40000" << 40000 << false;
        QTest::newRow("highest") << "65535" << 65535 << false;
        QTest::newRow("out of range") << "65536" << 8431 << true;
        QTest::newRow("not a number") << "abc" << 8431 << true;
    }
    void portRules()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(bool, rewritten);
        QTemporaryDir dir;
        const QString path = dir.filePath("dalixconfig.ini");
        // A null string row leaves the key out of the file altogether, which is the "missing"
        // case.
        if (!stored.isNull()) {
            QSettings s(path, QSettings::IniFormat);
            s.setValue("port", stored);
        }
        DalixSettings settings(path);
        QCOMPARE(int(settings.ReadPort()), expected);
        QSettings after(path, QSettings::IniFormat);
        // A rewritten row must hold the fallback as text, so "-5" becomes "8431". An accepted row
        // keeps its exact stored text, such as "40000".
        QCOMPARE(after.value("port").toString(), rewritten ? QString::number(expected) : stored);
    }

    void hddFull_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("one") << "1" << true;
        QTest::newRow("five") << "5" << true;
    }
    void hddFull()
    {
        QFETCH(QString, stored);
        QFETCH(bool, overwrite);
        QTemporaryDir dir;
        const QString path = dir.filePath("dalixconfig.ini");
        if (!stored.isNull()) {
            QSettings s(path, QSettings::IniFormat);
            s.setValue("HDDFull", stored);
        }
        DalixSettings settings(path);
        QCOMPARE(settings.ReadHDDFull(), overwrite);
        settings.WriteHDDFull(!overwrite);
        QCOMPARE(settings.ReadHDDFull(), !overwrite);
        // The write stores only 0 or 1, so a stored 5 reads as overwrite and comes back as "0"
        // once flipped.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("HDDFull").toString(), QString(overwrite ? "0" : "1"));
    }
};

QTEST_GUILESS_MAIN(TestDalixSettings)
#include "tst_dalixsettings.moc"
