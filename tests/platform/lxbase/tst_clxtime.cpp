/*
 * Checks the CLxTime value type: the bit layout of its packed 32-bit word, the range checks in
 * each setter, calendar arithmetic with millisecond carry, ISO 8601 parsing and building, and
 * conversions to and from QDateTime and epoch values. A failing call must leave the object
 * unchanged, so several slots compare against a copy taken beforehand. The year is kept as an
 * offset from 2000 in six bits, which gives the accepted span of 2000 to 2063.
 */
#include "LxBase.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QtTest>

#include <cstring>

class TestCLxTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void packedLayout()
    {
        CLxTime t(2037, 11, 29, 23, 58, 57, 999);
        const uint32_t v = t.GetPacked();
        // Fields run from the low bit up: second 6 bits, minute 6, hour 5, day 5, month 4 and year
        // minus 2000 in 6, for 32 bits in all. So 2037-11-29 23:58:57 packs as 57 | 58<<6 | 23<<12
        // | 29<<17 | 11<<22 | 37<<26, and the milliseconds are not in the word.
        QCOMPARE(v & 0x3f, 57u);
        QCOMPARE((v >> 6) & 0x3f, 58u);
        QCOMPARE((v >> 12) & 0x1f, 23u);
        QCOMPARE((v >> 17) & 0x1f, 29u);
        QCOMPARE((v >> 22) & 0x0f, 11u);
        QCOMPARE((v >> 26) & 0x3f, 37u);
        // records hold the bit fields in memory: their bytes must be the same word
        uint32_t raw = 0;
        // The raw bytes of the PackedTime struct must equal GetPacked, which ties the compiler's
        // bit-field order to the documented layout.
        std::memcpy(&raw, &t.GetPackedTime(), sizeof(raw));
        QCOMPARE(raw, v);
        // The word is unpacked back to fields, with the milliseconds passed apart, and must give
        // an equal time.
        PackedTime p = LxPackedTimeFromU32(v);
        CLxTime back(&p, 999);
        QCOMPARE(back, t);
        QCOMPARE(back.GetMS(), 999u);
    }

    void emptyTime()
    {
        // A null packed time gives the empty state: it is not valid, packs to 0 and converts to an
        // invalid QDateTime.
        CLxTime t(nullptr, 0);
        QVERIFY(t.IsEmpty());
        QVERIFY(!t.IsValid());
        QCOMPARE(t.GetPacked(), 0u);
        QVERIFY(!t.ToQDateTime().isValid());
        CLxTime u(2020, 1, 1);
        u.Empty();
        QVERIFY(u.IsEmpty());
    }

    void setters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        // The rows sit on each side of every bound: year 2000..2063, month 1..12, day 1..31, hour
        // 0..23, minute and second up to 59, ms up to 999.
        QTest::newRow("year low") << "year" << 1999 << false;
        QTest::newRow("year first") << "year" << 2000 << true;
        QTest::newRow("year last") << "year" << 2063 << true;
        QTest::newRow("year high") << "year" << 2064 << false;
        QTest::newRow("month 0") << "month" << 0 << false;
        QTest::newRow("month 12") << "month" << 12 << true;
        QTest::newRow("month 13") << "month" << 13 << false;
        QTest::newRow("day 0") << "day" << 0 << false;
        // Day 31 is accepted although the base date is in June, so SetDay checks 1..31 and not the
        // month's length.
        QTest::newRow("day 31") << "day" << 31 << true;
        QTest::newRow("day 32") << "day" << 32 << false;
        QTest::newRow("hour 23") << "hour" << 23 << true;
        QTest::newRow("hour 24") << "hour" << 24 << false;
        QTest::newRow("hour -1") << "hour" << -1 << false;
        QTest::newRow("minute 60") << "minute" << 60 << false;
        QTest::newRow("second 59") << "second" << 59 << true;
        QTest::newRow("second 60") << "second" << 60 << false;
        QTest::newRow("ms 999") << "ms" << 999 << true;
        QTest::newRow("ms 1000") << "ms" << 1000 << false;
    }

    void setters()
    {
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        // The base time lies away from every bound, so a rejected setter shows as no change at
        // all.
        CLxTime t(2010, 6, 15, 12, 30, 30, 500);
        const CLxTime before = t;
        bool ok = false;
        int got = -1;
        if (field == "year") {
            ok = t.SetYear(value);
            got = t.GetYear();
        } else if (field == "month") {
            ok = t.SetMonth(value);
            got = t.GetMonth();
        } else if (field == "day") {
            ok = t.SetDay(value);
            got = t.GetDay();
        } else if (field == "hour") {
            ok = t.SetHour(value);
            got = t.GetHour();
        } else if (field == "minute") {
            ok = t.SetMinute(value);
            got = t.GetMinute();
        } else if (field == "second") {
            ok = t.SetSecond(value);
            got = t.GetSecond();
        } else {
            ok = t.SetMS(static_cast<uint32_t>(value));
            got = static_cast<int>(t.GetMS());
        }
        QCOMPARE(ok, accepted);
        if (accepted)
            QCOMPARE(got, value);
        else
            QVERIFY(t == before && t.GetPacked() == before.GetPacked());
    }

    void arithmetic()
    {
        CLxTime a(2023, 12, 31, 23, 59, 59, 900);
        CLxTime b = a;
        // Adding 200 ms carries through every field: 900 + 200 = 1100 ms gives 100 ms and one
        // second, and that second rolls 2023-12-31 23:59:59 over to 2024-01-01 00:00:00.
        QVERIFY(b.Add(200));
        QCOMPARE(b.GetYear(), 2024);
        QCOMPARE(b.GetMonth(), 1);
        QCOMPARE(b.GetDay(), 1);
        QCOMPARE(b.GetSecond(), 0);
        QCOMPARE(b.GetMS(), 100u);
        // GetTimeSpan gives signed milliseconds of its first argument minus its second.
        QCOMPARE(CLxTime::GetTimeSpan(b, a), int64_t(200));
        QCOMPARE(CLxTime::GetTimeSpan(a, b), int64_t(-200));
        // operator- gives 1 for a gap of only 200 ms, because the whole-second fields differ by
        // one.
        QCOMPARE(b - a, int64_t(1));
        QVERIFY(b > a);
        QVERIFY(!(a > b));

        CLxTime leap(2024, 2, 28, 12);
        // The += operator takes seconds, so 86400 is one day. Since 2024 is a leap year, 28
        // February moves to the 29th and then to 1 March.
        leap += 86400;
        QCOMPARE(leap.GetDay(), 29);
        leap += 86400;
        QCOMPARE(leap.GetMonth(), 3);
        QCOMPARE(leap.GetDay(), 1);

        CLxTime edge(2063, 12, 31, 23, 59, 59);
        const CLxTime kept = edge;
        // Adding 1000 ms to the last second of 2063 would leave the range, so Add fails and the
        // time stays as it was.
        QVERIFY(!edge.Add(1000));
        QCOMPARE(edge, kept);
        CLxTime first(2000, 1, 1);
        // A step back from the first day of 2000 fails too.
        QVERIFY(!first.Add(-1));
    }

    void iso8601_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("built");
        // The "built" column holds what BuildISO8601 writes: always the extended form with "T" and
        // three ms digits. A fraction is padded or cut to three digits, so ".5" gives ".500" and
        // ".123456" gives ".123".
        QTest::newRow("extended ms") << "2024-03-05T14:07:09.123" << true << "2024-03-05T14:07:09.123";
        QTest::newRow("no ms") << "2024-03-05T14:07:09" << true << "2024-03-05T14:07:09.000";
        QTest::newRow("blank separator") << "2024-03-05 14:07:09.5" << true << "2024-03-05T14:07:09.500";
        QTest::newRow("many digits") << "2024-03-05T14:07:09.123456" << true << "2024-03-05T14:07:09.123";
        QTest::newRow("no seconds") << "2024-03-05T14:07" << true << "2024-03-05T14:07:00.000";
        QTest::newRow("date only") << "2024-03-05" << true << "2024-03-05T00:00:00.000";
        QTest::newRow("basic") << "20240305T140709" << true << "2024-03-05T14:07:09.000";
        QTest::newRow("leap day") << "2024-02-29T00:00:00" << true << "2024-02-29T00:00:00.000";
        // The failing rows cover the calendar (29 February in a non-leap year), each field's
        // range, the 2000..2063 span and the syntax, including a bare trailing dot and a zone
        // offset over 24 hours.
        QTest::newRow("not leap") << "2023-02-29T00:00:00" << false << "";
        QTest::newRow("month 13") << "2024-13-01T00:00:00" << false << "";
        QTest::newRow("hour 24") << "2024-01-01T24:00:00" << false << "";
        QTest::newRow("before 2000") << "1999-12-31T23:59:59" << false << "";
        QTest::newRow("after 2063") << "2064-01-01T00:00:00" << false << "";
        QTest::newRow("truncated") << "2024-03-0" << false << "";
        QTest::newRow("trailing junk") << "2024-03-05T14:07:09x" << false << "";
        QTest::newRow("empty fraction") << "2024-03-05T14:07:09." << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("words") << "yesterday" << false << "";
        QTest::newRow("bad zone") << "2024-03-05T14:07:09+25:00" << false << "";
    }

    void iso8601()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, built);
        // A distinct start value makes any partial write by a failed parse visible.
        CLxTime t(2011, 11, 11, 11, 11, 11, 111);
        const CLxTime before = t;
        QCOMPARE(t.ParseISO8601(text.toUtf8().constData()), ok);
        if (!ok) {
            QCOMPARE(t, before);
            return;
        }
        CLxString out;
        QCOMPARE(t.BuildISO8601(&out), 0);
        QCOMPARE(QString(out.GetBuffer()), built);
        CLxTime again;
        // The built text must parse back to an equal time.
        QVERIFY(again.ParseISO8601(out.GetBuffer()));
        QCOMPARE(again, t);
    }

    void iso8601Zone()
    {
        CLxTime t;
        QVERIFY(t.ParseISO8601("2024-07-01T12:00:00.250Z"));
        const QDateTime utc(QDate(2024, 7, 1), QTime(12, 0, 0, 250), Qt::UTC);
        // Parsed times are held as local time, so the UTC instant is compared after toLocalTime.
        QCOMPARE(t.ToQDateTime(), utc.toLocalTime());
        CLxTime u;
        QVERIFY(u.ParseISO8601("2024-07-01T14:30:00.250+02:30"));
        // 14:30 at +02:30 is 12:00 UTC, the same instant as the "Z" text, so the two times compare
        // equal.
        QCOMPARE(u, t);
        QVERIFY(!t.ParseISO8601(nullptr));
    }

    void textOfOverrunFields_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("iso");
        // Setting PackedTime directly bypasses the setters. 31 February 2023 is 28 + 3 days, so it
        // is built as 3 March. 1500 ms carries one second past 2023-12-31 23:59:59, which gives
        // 2024-01-01 00:00:00.500.
        QTest::newRow("day past the month's end") << 2 << 31 << 0 << "2023-03-03T23:59:59.000";
        QTest::newRow("ms of 1000 and more") << 12 << 31 << 1500 << "2024-01-01T00:00:00.500";
    }

    // a text must name the instant the arithmetic uses, and parse back to it
    void textOfOverrunFields()
    {
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, ms);
        QFETCH(QString, iso);
        // The value is zero-initialized so that unset bits start clear; year 23 stands for 2023.
        PackedTime packed{};
        packed.year = 23;
        packed.month = static_cast<uint32_t>(month);
        packed.day = static_cast<uint32_t>(day);
        packed.hour = 23;
        packed.minute = 59;
        packed.second = 59;
        const CLxTime t(&packed, static_cast<uint32_t>(ms));
        CLxString text;
        QCOMPARE(t.BuildISO8601(&text), 0);
        QCOMPARE(QString(text.GetBuffer()), iso);
        CLxTime back;
        QVERIFY(back.ParseISO8601(text.GetBuffer()));
        // The text must parse back to a time equal to the overrun value, so the comparison and the
        // text agree on one instant.
        QCOMPARE(back, t);
        // ToString with milliseconds gives the same normalized text, with a blank in place of "T".
        QCOMPARE(QString(t.ToString(&text, true)), QString(iso).replace('T', ' '));
    }

    void toStringAndConversions()
    {
        CLxTime t(2021, 4, 5, 6, 7, 8, 9);
        CLxString s("old");
        // ToString replaces the earlier content of the string it is given, and its result converts
        // straight to the text.
        QCOMPARE(QString(t.ToString(&s, true)), QString("2021-04-05 06:07:08.009"));
        QCOMPARE(QString(t.ToString(&s, false)), QString("2021-04-05 06:07:08"));
        // With a null string, the result converts to an empty QString.
        QCOMPARE(QString(t.ToString(nullptr, false)), QString());

        const QDateTime q = t.ToQDateTime();
        // ToQDateTime reads the fields as local time.
        QCOMPARE(q, QDateTime(QDate(2021, 4, 5), QTime(6, 7, 8, 9), Qt::LocalTime));
        CLxTime back;
        QVERIFY(back.FromQDateTime(q));
        QCOMPARE(back, t);
        CLxTime e;
        QVERIFY(e.FromEpochMS(t.ToEpochMS()));
        QCOMPARE(e, t);
        QCOMPARE(t.ToEpochSeconds(), q.toSecsSinceEpoch());
        // Both an invalid QDateTime and a date before 2000 are refused, and e keeps its earlier
        // value.
        QVERIFY(!e.FromQDateTime(QDateTime()));
        QVERIFY(!e.FromQDateTime(QDateTime(QDate(1990, 1, 1), QTime(0, 0))));
        QCOMPARE(e, t);
    }
};

QTEST_GUILESS_MAIN(TestCLxTime)
#include "tst_clxtime.moc"
