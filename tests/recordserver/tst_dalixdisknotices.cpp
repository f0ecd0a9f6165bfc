#include "DalixDiskNotices.h"

#include <QtTest>

// The notices of a disk that stops and resumes, decided from what the disk-status and channel pages show: one disk
// (number 7) and the streams shown recording, look by look.
class TestDalixDiskNotices : public QObject
{
    Q_OBJECT

private slots:
    void looks_data()
    {
        // Each look: "<stop state in hex> <streams recording, or -> @<ms> : <told stop in hex, or ->".
        QTest::addColumn<QStringList>("looks");
        QTest::newRow("resumed once every stream that recorded records again")
            << QStringList{"0 2,3 @0 : -", "47 - @1000 : 47", "0 - @2000 : -", "0 2 @3000 : -", "0 2,3 @3500 : 0"};
        QTest::newRow("a stream stopped at the first look of the trouble counts")
            << QStringList{"0 2,3 @0 : -", "50 2 @500 : 50", "40 - @1500 : 40", "0 2 @2500 : -", "0 2,3 @3000 : 0"};
        QTest::newRow("a stream that never comes back holds it back for the wait at most")
            << QStringList{"0 2,3 @0 : -", "47 - @1000 : 47", "0 2 @2000 : -", "0 2 @11999 : -", "0 2 @12000 : 0"};
        QTest::newRow("streams recording on another disk do not hold it back")
            << QStringList{"0 2,4 @0 : -", "47 4 @1000 : 47", "0 2,4 @1500 : 0"};
        QTest::newRow("a disk stopped at the first look")
            << QStringList{"47 - @0 : 47", "0 - @100 : 0", "0 - @200 : -"};
        QTest::newRow("nothing to tell while the disk takes recordings")
            << QStringList{"0 2 @0 : -", "0 - @100 : -", "0 2,3 @200 : -"};
        QTest::newRow("stopped again before its streams came back: no resume in between")
            << QStringList{"0 2 @0 : -", "47 - @1000 : 47", "0 - @2000 : -", "47 - @3000 : -", "0 2 @4000 : 0"};
        QTest::newRow("from full to failing while stopped")
            << QStringList{"0 2 @0 : -", "50 2 @100 : 50", "90 2 @200 : 90", "80 - @300 : 80", "0 2 @400 : 0"};
    }

    void looks()
    {
        QFETCH(QStringList, looks);
        DalixDiskNotices notices;
        for (const QString& look : looks) {
            const QStringList parts = look.split(' ', Qt::SkipEmptyParts);
            QCOMPARE(parts.size(), 5);
            QSet<int> recording;
            if (parts[1] != QLatin1String("-"))
                for (const QString& stream : parts[1].split(','))
                    recording.insert(stream.toInt());
            const qint64 now = parts[2].mid(1).toLongLong();
            const QVector<DalixDiskNotices::Told> told =
                notices.Look({DalixDiskNotices::Disk{7, parts[0].toUInt(nullptr, 16)}}, recording, now);
            QString said = QStringLiteral("-");
            if (!told.isEmpty()) {
                QCOMPARE(told.size(), 1);
                QCOMPARE(told[0].id, 7u);
                said = QString::number(told[0].stop, 16);
            }
            QVERIFY2(said == parts[4], qPrintable(look + QStringLiteral(" told ") + said));
        }
    }

    // The window looks again when a resume waits no longer for its streams.
    void resumeDueAfterTheWait()
    {
        DalixDiskNotices notices;
        notices.Look({{7, 0}}, {2}, 0);
        notices.Look({{7, 0x47}}, {}, 1000);
        QVERIFY(!notices.ResumeDue(50000));
        notices.Look({{7, 0}}, {}, 2000);
        QVERIFY(!notices.ResumeDue(2000 + DalixDiskNotices::kResumeWaitMs - 1));
        QVERIFY(notices.ResumeDue(2000 + DalixDiskNotices::kResumeWaitMs));
        QCOMPARE(notices.Look({{7, 0}}, {}, 2000 + DalixDiskNotices::kResumeWaitMs).size(), 1);
        QVERIFY(!notices.ResumeDue(50000));
    }

    // A disk gone from the page is forgotten: back, it is told afresh.
    void goneDiskForgotten()
    {
        DalixDiskNotices notices;
        QCOMPARE(notices.Look({{7, 0x47}, {8, 0}}, {}, 0).size(), 1);
        QCOMPARE(notices.Look({{8, 0}}, {}, 100).size(), 0);
        QCOMPARE(notices.Look({{7, 0x47}, {8, 0}}, {}, 200).size(), 1);
    }
};

QTEST_MAIN(TestDalixDiskNotices)
#include "tst_dalixdisknotices.moc"
