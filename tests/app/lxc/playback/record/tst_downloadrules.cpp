/*
 * Checks the rules behind recording downloads with Qt Test data rows: how save names are built,
 * numbered and recognised, how download targets are assembled and read back, how speed, size and
 * time left are written, how engine progress updates a task and the queue's overall percentage,
 * and how each queue tick is judged. The helpers in the anonymous namespace make times on one
 * fixed day, file descriptions, and heap tasks that hold one file of a given length. Every test
 * that makes tasks deletes their file lists and the tasks itself. Tests that change the stored
 * file options put the old values back and reset the option source to empty before they return.
 */
#include "CLxFileDescList.h"
#include "DownLoadItemWidget.h"
#include "DownloadRecManager.h"
#include "DownloadRecNaming.h"
#include "LxCConfiguration.h"
#include "RecordClipDialog.h"
#include "RecordFileSaveOptions.h"

#include <QDir>
#include <QStandardPaths>
#include <QtTest>

namespace
{
// Every time falls on the same day, so each built name carries the same "20210701" date part and
// only the clock time varies.
CLxTime At(int h, int m, int s, int ms = 0)
{
    return CLxTime(2021, 7, 1, h, m, s, ms);
}

// Channel and stream default to 0. The naming tests pass the same description as both arguments of
// BuildSaveFileName.
CLxFileDesc Desc(const CLxTime& start, const CLxTime& end, unsigned channel = 0, unsigned stream = 0)
{
    CLxFileDesc d;
    d.SetTimeS(start);
    d.SetTimeE(end);
    d.SetChannel(channel);
    d.SetStreamType(stream);
    return d;
}

// The task's size comes only from the length of its single file. The caller must delete
// task->files and then the task, as readsProgress and wholeProgress do.
DownloadRecTask* Task(int state, uint64_t size, uint64_t done, int percent)
{
    auto* task = new DownloadRecTask;
    task->state = state;
    task->files = new CLxFileDescList(1);
    auto* d = new CLxFileDesc;
    d->SetLength(size);
    task->files->Add(d);
    task->doneBytes = done;
    task->percent = percent;
    return task;
}
} // namespace

class TestDownloadRules : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths lookups to test locations, so no test here reads or writes
    // the user's real standard folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void namesSaveFiles_data();
    void namesSaveFiles();
    void durationSuffixes_data();
    void durationSuffixes();
    void numbersBeforeTheExtension_data();
    void numbersBeforeTheExtension();
    void knowsTheQueuesOwnNames_data();
    void knowsTheQueuesOwnNames();
    void buildsTargets_data();
    void buildsTargets();
    void defaultFolderIsUnderHome();
    void speedLineParts_data();
    void speedLineParts();
    void readsProgress_data();
    void readsProgress();
    void wholeProgress_data();
    void wholeProgress();
    void requestTextKeys_data();
    void requestTextKeys();
    void queueTick_data();
    void queueTick();
    void readsTheFormatOfATarget_data();
    void readsTheFormatOfATarget();
    void stallTimeIsASetting_data();
    void stallTimeIsASetting();
    void aSlowWriterIsNeverStalled_data();
    void aSlowWriterIsNeverStalled();
};

void TestDownloadRules::namesSaveFiles_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    // Trace of the first row: the description runs from 09:05:03 to 10:07:08, a span of 1 h 2 min
    // 5 s, so the name ends in "-1H2M5S". The colons of the GUID "12:34:56" become dashes, and
    // format 3 gives ".mp4".
    const QString rule = RecordFileOptions::kDefaultNameRule;
    QTest::newRow("the rule's example") << rule << "12:34:56" << 3 << "12-34-56-1-1-20210701-090503-1H2M5S.mp4";
    QTest::newRow("orv") << rule << "g" << 1 << "g-1-1-20210701-090503-1H2M5S.orv";
    // Formats 0 and 5 map to no extension, so the name ends in a bare dot instead of being cut
    // short.
    QTest::newRow("format 0 has no extension") << rule << "g" << 0 << "g-1-1-20210701-090503-1H2M5S.";
    QTest::newRow("format 5 has no extension") << rule << "g" << 5 << "g-1-1-20210701-090503-1H2M5S.";
    // A GUID or rule from outside must not lead out of the download folder.
    QTest::newRow("separators in the GUID") << rule << "../../etc/x" << 3 << ".-.-etc-x-1-1-20210701-090503-1H2M5S.mp4";
    // In this rule the ".." is reduced to a single "." and the backslash becomes "-". With format
    // 2 the name ends in ".avi".
    QTest::newRow("backslash and dots") << QString("..\\GUID") << "a" << 2 << ".-a-1H2M5S.avi";
    // The colon and the slash of a drive path each become "-", giving "C--". This way no absolute
    // path can come out of a rule.
    QTest::newRow("drive in the rule") << QString("C:/GUID") << "a" << 3 << "C--a-1H2M5S.mp4";
}

void TestDownloadRules::namesSaveFiles()
{
    QFETCH(QString, rule);
    QFETCH(QString, guid);
    QFETCH(int, format);
    QFETCH(QString, name);
    const CLxFileDesc d = Desc(At(9, 5, 3), At(10, 7, 8));
    const QString built = DownloadRecNaming::BuildSaveFileName(rule, guid, d, d, format);
    QCOMPARE(built, name);
    // This check runs for every row, whatever rule or GUID is used. Joined to the download folder,
    // the name cannot point outside it.
    QVERIFY(!built.contains('/') && !built.contains('\\') && !built.contains(".."));
}

void TestDownloadRules::durationSuffixes_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("suffix");
    // Parts that are zero are dropped, and the parts come in the order hours, minutes, seconds.
    // For example, 3660 s is "-1H1M", not "-1H1M0S".
    QTest::newRow("3600 s") << qint64(3600000) << "-1H";
    QTest::newRow("3605 s") << qint64(3605000) << "-1H5S";
    QTest::newRow("3660 s") << qint64(3660000) << "-1H1M";
    QTest::newRow("125 s") << qint64(125000) << "-2M5S";
    QTest::newRow("120 s") << qint64(120000) << "-2M";
    // Seconds are cut down, not rounded: 59.9 s becomes "59S". A positive span under a second
    // still shows "-1S" (next row). A negative span leaves only the dash.
    QTest::newRow("59.9 s") << qint64(59900) << "-59S";
    QTest::newRow("0.4 s") << qint64(400) << "-1S";
    QTest::newRow("end before start") << qint64(-5000) << "-";
}

void TestDownloadRules::durationSuffixes()
{
    QFETCH(qint64, ms);
    QFETCH(QString, suffix);
    QCOMPARE(DownloadRecNaming::DurationSuffix(ms), suffix);
}

void TestDownloadRules::numbersBeforeTheExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("numbered");
    // The number goes before the last dot only. Text like ".mp4" earlier in the name is left
    // alone, and a name ending in a bare dot gets "(3)" just before that dot.
    QTest::newRow("mp4") << "X.mp4" << 1 << "X(1).mp4";
    QTest::newRow("extension text inside the name") << "a.mp4b.mp4" << 2 << "a.mp4b(2).mp4";
    QTest::newRow("no extension") << "X." << 3 << "X(3).";
}

void TestDownloadRules::numbersBeforeTheExtension()
{
    QFETCH(QString, name);
    QFETCH(int, n);
    QFETCH(QString, numbered);
    QCOMPARE(DownloadRecNaming::NumberedName(name, n), numbered);
}

// Only what the queue names is ever taken for one of its leftovers.
void TestDownloadRules::knowsTheQueuesOwnNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    // The accepted shape is text, then "-" and a duration suffix (possibly empty, as from a
    // negative span), then an optional "(n)" from the queue, then an optional " (n)" with a space
    // from the folder, then .mp4, .avi or .orv.
    QTest::newRow("rule's name") << "12-34-56-1-1-20210701-080000-1H2M5S.mp4" << true;
    QTest::newRow("minutes, avi") << "cam-2M.avi" << true;
    QTest::newRow("seconds, orv") << "cam-59S.orv" << true;
    QTest::newRow("numbered") << "cam-1S(2).mp4" << true;
    QTest::newRow("the next free name") << "cam-1S (2).mp4" << true;
    QTest::newRow("numbered by the queue and by the folder") << "cam-1S(2) (3).mp4" << true;
    // The folder's number must follow a space. Without it, the second number does not fit the
    // shape and the name is refused.
    QTest::newRow("no space before the folder's number") << "cam-1S(2)(3).mp4" << false;
    QTest::newRow("negative span") << "cam-.mp4" << true;
    QTest::newRow("someone else's mp4") << "holiday.mp4" << false;
    QTest::newRow("no duration") << "cam-12.mp4" << false;
    QTest::newRow("other format") << "cam-2M.mkv" << false;
    // Something has to come before the dash, so a name that is only a duration is not taken as one
    // of the queue's files.
    QTest::newRow("duration only") << "-2M.mp4" << false;
}

void TestDownloadRules::knowsTheQueuesOwnNames()
{
    QFETCH(QString, name);
    // QTEST compares the result with this row's "ours" column.
    QTEST(DownloadRecNaming::IsQueueFileName(name), "ours");
    // The name a download is given is always one of them.
    const QString built = DownloadRecNaming::BuildSaveFileName("GUID-CHN", "ab:cd", Desc(At(8, 0, 0), At(8, 2, 0)),
                                                               Desc(At(8, 0, 0), At(8, 2, 0)), 2);
    QVERIFY2(DownloadRecNaming::IsQueueFileName(built), qPrintable(built));
}

void TestDownloadRules::buildsTargets_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("target");
    QTest::newRow("mp4") << 3 << "filew://local/type=rec&format=mp4&pathname=/v/Dalix";
    QTest::newRow("orv") << 1 << "filew://local/type=rec&format=orv&pathname=/v/Dalix";
    QTest::newRow("jpg") << 4 << "filew://local/type=rec&format=jpg&pathname=/v/Dalix";
    // For a format it cannot name, the builder leaves out the whole "format=" part. It does not
    // write an empty value.
    QTest::newRow("unknown format") << 7 << "filew://local/type=rec&pathname=/v/Dalix";
}

void TestDownloadRules::buildsTargets()
{
    QFETCH(int, format);
    QFETCH(QString, target);
    RecordFileSaveOptions options;
    options.videoPath = "/v";
    const QByteArray built = DownloadRecNaming::DownloadTarget(format, RecordFileOptions::DownloadFolder(options));
    QCOMPARE(QString(built), target);
    // Reading the target back gives the number only for the recording formats 1 to 3. A jpg target
    // or one without a format reads as -1.
    QCOMPARE(DownloadRecNaming::FormatOfTarget(built), format >= 1 && format <= 3 ? format : -1);
    // TargetFolder returns the pathname value in native separators when a filename part follows
    // it. The next line shows that a target with no pathname gives an empty string.
    QCOMPARE(DownloadRecNaming::TargetFolder(built + "&filename=a.mp4", "a.mp4"), QDir::toNativeSeparators("/v/Dalix"));
    QCOMPARE(DownloadRecNaming::TargetFolder("filew://local/type=rec", "a.mp4"), QString());
}

void TestDownloadRules::defaultFolderIsUnderHome()
{
    // With no source function set, Current() reads the file option kept in the application
    // configuration, which is what this test changes.
    RecordFileOptions::SetSource({});
    LxC::FileSaveOption& stored = LxCConfiguration::GetLxCConfig()->GetFileOption();
    const QString kept = stored.recordFolder;
    // The download folder always gets "Dalix" added, even when the stored folder already ends in
    // it, so "~/Videos/Dalix" leads to ".../Dalix/Dalix".
    stored.recordFolder = QDir::homePath() + "/Videos/Dalix";
    QCOMPARE(RecordFileOptions::DownloadFolder(RecordFileOptions::Current()),
             QDir::toNativeSeparators(QDir::homePath() + "/Videos/Dalix/Dalix"));
    // An empty stored folder falls back to "Record" under the home directory.
    stored.recordFolder.clear();
    QCOMPARE(RecordFileOptions::DownloadFolder(RecordFileOptions::Current()),
             QDir::toNativeSeparators(QDir::homePath() + "/Record/Dalix"));
    // The stored folder is put back before the source is replaced, so later tests see the
    // configuration as it was.
    stored.recordFolder = kept;
    QCOMPARE(RecordFileOptions::Current().recordNameRule, stored.recordRule);
    // A source function takes the place of the configuration. The folder comes from its second
    // field, here "/data/rec", which becomes "/data/rec/Dalix".
    RecordFileOptions::SetSource([] { return RecordFileSaveOptions{"CHN", "/data/rec"}; });
    QCOMPARE(RecordFileOptions::DownloadFolder(RecordFileOptions::Current()),
             QDir::toNativeSeparators("/data/rec/Dalix"));
    // The source is cleared again so later tests read the configuration.
    RecordFileOptions::SetSource({});
}

void TestDownloadRules::speedLineParts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("text");
    // SpeedText takes bits per second. Below 9 bit/s it shows bits; above that it divides by 8 and
    // cuts down, so 9 bit/s shows "1B/s".
    QTest::newRow("8 bit/s") << "speed" << quint64(8) << "8b/s";
    QTest::newRow("9 bit/s") << "speed" << quint64(9) << "1B/s";
    // A unit steps up only once the value is above 1024 of it. 8192 bit/s is 1024 B and stays
    // "1024B/s", while 8193 bit/s shows "1KB/s".
    QTest::newRow("8192 bit/s") << "speed" << quint64(8192) << "1024B/s";
    QTest::newRow("8193 bit/s") << "speed" << quint64(8193) << "1KB/s";
    QTest::newRow("8388608 bit/s") << "speed" << quint64(8388608) << "1024KB/s";
    QTest::newRow("8388609 bit/s") << "speed" << quint64(8388609) << "1MB/s";
    // SizeText follows the same rule with bytes: 1024 stays in bytes and 1025 becomes "1KB".
    QTest::newRow("1024 B") << "size" << quint64(1024) << "1024B";
    QTest::newRow("1025 B") << "size" << quint64(1025) << "1KB";
    QTest::newRow("1048576 B") << "size" << quint64(1048576) << "1024KB";
    QTest::newRow("1048577 B") << "size" << quint64(1048577) << "1MB";
    // Time left stays in seconds up to 60, in minutes up to 3600, and in hours above that, cutting
    // down each time: 61 s is "1" minute. A count of 1 takes the singular key. The texts are
    // compared as their untranslated keys.
    QTest::newRow("60 s") << "left" << quint64(60) << "60 K3582_Seconds";
    QTest::newRow("61 s") << "left" << quint64(61) << "1 K3553_Minute";
    QTest::newRow("3600 s") << "left" << quint64(3600) << "60 K3583_Minutes";
    QTest::newRow("3601 s") << "left" << quint64(3601) << "1 K3552_Hour";
    QTest::newRow("7200 s") << "left" << quint64(7200) << "2 K3584_Hours";
    QTest::newRow("1 s") << "left" << quint64(1) << "1 K3554_Second";
}

void TestDownloadRules::speedLineParts()
{
    QFETCH(QString, kind);
    QFETCH(quint64, value);
    QFETCH(QString, text);
    if (kind == "speed")
        QCOMPARE(DownLoadItemWidget::SpeedText(static_cast<unsigned>(value)), text);
    else if (kind == "size")
        QCOMPARE(DownLoadItemWidget::SizeText(value), text);
    else
        QCOMPARE(DownLoadItemWidget::TimeLeftText(value), text);
}

void TestDownloadRules::readsProgress_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<unsigned>("engine");
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<quint64>("bitrate");
    QTest::addColumn<int>("percent");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("left");
    // The task's files total 20 000 000 bytes; "left" starts at 777 so an unwritten value shows.
    QTest::newRow("100 % without the end flag")
        << 0x01u << 100u << quint64(5000000) << quint64(0) << 99 << quint64(20000000) << quint64(777);
    // Flag 0x20 makes the percent 100 whatever the engine reports.
    QTest::newRow("end flag at 40 %") << 0x20u << 40u << quint64(5000000) << quint64(0) << 100 << quint64(20000000)
                                      << quint64(777);
    // 8,000,000 bit/s is 1,000,000 B/s. 20,000,000 − 10,000,000 bytes are left, so the time left
    // is 10 s.
    QTest::newRow("8 Mbit/s, 10 MB left")
        << 0x01u << 50u << quint64(10000000) << quint64(8000000) << 50 << quint64(20000000) << quint64(10);
    // When the count passes the files' total, the reported total becomes the count (25,000,000)
    // and the time left is 0.
    QTest::newRow("counted past the total")
        << 0x01u << 99u << quint64(25000000) << quint64(8000000) << 99 << quint64(25000000) << quint64(0);
}

void TestDownloadRules::readsProgress()
{
    QFETCH(unsigned, flags);
    QFETCH(unsigned, engine);
    QFETCH(quint64, bytes);
    QFETCH(quint64, bitrate);
    QFETCH(int, percent);
    QFETCH(quint64, total);
    QFETCH(quint64, left);
    // The task starts with 20,000,000 bytes to get and nothing done. The output variables start at
    // values the call has to overwrite.
    DownloadRecTask* task = Task(Running, 20000000, 0, 0);
    unsigned f = 0, b = 0;
    int p = -1;
    uint64_t done = 0, totalOut = 0, secondsLeft = 777;
    DownloadRecManager::ApplyProgress(task, flags, engine, bytes, bitrate, &f, &p, &b, &done, &totalOut, &secondsLeft);
    QCOMPARE(p, percent);
    // The flags come back unchanged, and the byte count is copied into both the output and the
    // task.
    QCOMPARE(f, flags);
    QCOMPARE(quint64(done), bytes);
    QCOMPARE(quint64(totalOut), total);
    QCOMPARE(quint64(secondsLeft), left);
    QCOMPARE(task->percent, percent);
    QCOMPARE(quint64(task->doneBytes), bytes);
    // Once past the total, later counts at or below it no longer move the task's byte count.
    if (bytes > 20000000) {
        DownloadRecManager::ApplyProgress(task, flags, engine, 100, bitrate, &f, &p, &b, &done, &totalOut,
                                          &secondsLeft);
        QCOMPARE(quint64(task->doneBytes), bytes);
        // With the count back below the files' size, the reported total returns to that size. The
        // task keeps its larger byte count.
        QCOMPARE(quint64(totalOut), quint64(20000000));
    }
    delete task->files;
    delete task;
}

void TestDownloadRules::wholeProgress_data()
{
    QTest::addColumn<QList<QVariantList>>("tasks"); // state, size, done, percent
    QTest::addColumn<int>("percent");
    // (250 + 0) / (1000 + 3000) = 6.25 %, which is cut down to 6.
    QTest::newRow("running 250 of 1000, waiting 3000")
        << QList<QVariantList>{{Running, 1000, 250, 25}, {Waiting, 3000, 0, 0}} << 6;
    // A count past the task's size does not push the whole above the task's own percent. It stays
    // at 99 until the engine reports 100.
    QTest::newRow("engine counted past the total, below 100 %") << QList<QVariantList>{{Running, 1000, 1200, 99}} << 99;
    QTest::newRow("engine counted past the total, at 100 %") << QList<QVariantList>{{Running, 1000, 1200, 100}} << 100;
    // A finished task counts as the bytes it wrote, not its listed size: 800 / (800 + 800) = 50 %.
    QTest::newRow("done counts what it wrote")
        << QList<QVariantList>{{Done, 5000, 800, 100}, {Waiting, 800, 0, 0}} << 50;
    // These states add nothing to the written bytes or to the total. With a total of 0 the result
    // is 0, and no division happens.
    QTest::newRow("failed, queued and started add nothing")
        << QList<QVariantList>{{Failed, 10, 5, 0}, {Queued, 10, 0, 0}, {Started, 10, 0, 0}} << 0;
    QTest::newRow("sizes add up to 0") << QList<QVariantList>{{Waiting, 0, 0, 0}} << 0;
    QTest::newRow("no task") << QList<QVariantList>{} << 0;
}

void TestDownloadRules::wholeProgress()
{
    QFETCH(QList<QVariantList>, tasks);
    QFETCH(int, percent);
    TaskMap map;
    for (const QVariantList& t : tasks)
        map[1][1].append(Task(t[0].toInt(), t[1].toULongLong(), t[2].toULongLong(), t[3].toInt()));
    QCOMPARE(DownloadRecManager::WholeProgress(map), percent);
    for (DownloadRecTask* task : map[1][1]) {
        delete task->files;
        delete task;
    }
}

void TestDownloadRules::requestTextKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("got");
    // In the first two rows the part after the key is replaced and the other parts keep their
    // order. The getter reads the value from the unchanged text.
    QTest::newRow("pathname replaced") << "type=rec&format=avi&pathname=C:/a"
                                       << "pathname="
                                       << "D:/b/"
                                       << "type=rec&format=avi&pathname=D:/b/"
                                       << "C:/a";
    QTest::newRow("format replaced") << "type=rec&format=avi&pathname=D:/b/"
                                     << "format="
                                     << "mp4"
                                     << "type=rec&format=mp4&pathname=D:/b/"
                                     << "avi";
    QTest::newRow("one part stays") << "pathname=C:/a"
                                    << "pathname="
                                    << "D:/b/"
                                    << "pathname=C:/a"
                                    << "C:/a";
    QTest::newRow("empty text") << ""
                                << "pathname="
                                << "x"
                                << ""
                                << "";
    QTest::newRow("no part matches") << "type=rec&format=mp4"
                                     << "pathname="
                                     << "x"
                                     << "type=rec&format=mp4"
                                     << "mp4";
}

void TestDownloadRules::requestTextKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, set);
    QFETCH(QString, got);
    const QByteArray k = key.toUtf8();
    // The same key bytes are used for setting and getting, and both calls work on the original
    // text. The set result is never read back.
    QCOMPARE(RecordClipDialog::set_string_by_key(text, k.constData(), value.toUtf8().constData()), set);
    QCOMPARE(RecordClipDialog::get_string_by_key(text, k.constData()), got);
}

// Only labels row values as milliseconds. The value passes through unchanged.
static quint64 Ms(quint64 ms)
{
    return ms;
}

void TestDownloadRules::queueTick_data()
{
    QTest::addColumn<bool>("hasHandle");
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<quint64>("quietMs");
    QTest::addColumn<quint64>("stallMs");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("next");
    const uint running = LXDOWNLOAD_RUNNING;
    const uint ended = LXDOWNLOAD_FINISHED;
    using V = DownloadTickVerdict;
    // Without an engine handle the download was refused at start. The task fails, the user is
    // told, and the queue moves on.
    QTest::newRow("refused when started")
        << false << 0 << 0u << Ms(0) << Ms(60000) << int(V::Refused) << int(Failed) << true << true;
    QTest::newRow("cutting") << true << 0 << running << Ms(3000) << Ms(60000) << int(V::Progress) << int(Running)
                             << false << false;
    // While the engine reports running, a negative result (even an error code) means there was no
    // reading this tick, not an end. The task keeps running.
    QTest::newRow("no reading while cutting")
        << true << -2 << running << Ms(0) << Ms(60000) << int(V::NoReading) << int(Running) << false << false;
    QTest::newRow("a code while cutting is no end") << true << LXERR_DISKFULL << running << Ms(0) << Ms(60000)
                                                    << int(V::NoReading) << int(Running) << false << false;
    // Only the finished flag ends a task. A result of 0 makes it done without a message, and any
    // other result makes it failed with a message.
    QTest::newRow("ended and written") << true << 0 << ended << Ms(0) << Ms(60000) << int(V::Ended) << int(Done)
                                       << false << true;
    QTest::newRow("ended on a full disk")
        << true << LXERR_DISKFULL << ended << Ms(0) << Ms(60000) << int(V::Ended) << int(Failed) << true << true;
    QTest::newRow("ended with a positive code")
        << true << 3 << ended << Ms(0) << Ms(60000) << int(V::Ended) << int(Failed) << true << true;
    // The stall limit includes its own value: 59,999 quiet ms is still progress, and exactly
    // 60,000 ms is a stall.
    QTest::newRow("a millisecond short of stalled")
        << true << 0 << running << Ms(59999) << Ms(60000) << int(V::Progress) << int(Running) << false << false;
    QTest::newRow("stalled") << true << 0 << running << Ms(60000) << Ms(60000) << int(V::Stalled) << int(Failed) << true
                             << true;
    // A stall time of 0 treats even a task that was never quiet as stalled.
    QTest::newRow("no stall allowed") << true << 0 << running << Ms(0) << Ms(0) << int(V::Stalled) << int(Failed)
                                      << true << true;
    // The finished flag is checked before the quiet time, so an ended download is never stalled,
    // however long it was quiet.
    QTest::newRow("an end is no stall") << true << 0 << ended << Ms(500000) << Ms(60000) << int(V::Ended) << int(Done)
                                        << false << true;
}

void TestDownloadRules::queueTick()
{
    QFETCH(bool, hasHandle);
    QFETCH(int, result);
    QFETCH(uint, flags);
    QFETCH(quint64, quietMs);
    QFETCH(quint64, stallMs);
    const DownloadTickVerdict verdict = DownloadRecManager::DecideTick(hasHandle, result, flags, quietMs, stallMs);
    QTEST(int(verdict.outcome), "outcome");
    QTEST(int(verdict.state), "state");
    QTEST(verdict.notifyFailure, "notify");
    QTEST(verdict.startNext, "next");
}

void TestDownloadRules::readsTheFormatOfATarget_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("format");
    QTest::newRow("mp4") << QByteArray("filew://local/type=rec&format=mp4&pathname=/v") << 3;
    // The value is matched without regard to case, so "AVI" reads as format 2.
    QTest::newRow("avi, upper case") << QByteArray("filew://local/type=rec&format=AVI&pathname=/v") << 2;
    QTest::newRow("orv") << QByteArray("filew://local/type=rec&format=orv&pathname=/v") << 1;
    QTest::newRow("none") << QByteArray("filew://local/type=rec&pathname=/v") << -1;
    QTest::newRow("jpg is no recording") << QByteArray("filew://local/type=rec&format=jpg&pathname=/v") << -1;
    // A "format=" that only comes after "pathname=" is taken as part of the folder value and does
    // not count.
    QTest::newRow("only in the folder") << QByteArray("filew://local/type=rec&pathname=/v&format=avi") << -1;
    // The key has to be a whole part after "&". A longer key that ends in "format=" does not
    // match.
    QTest::newRow("part of another word") << QByteArray("filew://local/type=rec&xformat=avi&pathname=/v") << -1;
}

void TestDownloadRules::readsTheFormatOfATarget()
{
    QFETCH(QByteArray, target);
    QTEST(DownloadRecNaming::FormatOfTarget(target), "format");
}

void TestDownloadRules::stallTimeIsASetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("seconds");
    // Only a positive whole number is used. A missing, zero, negative or non-numeric value gives
    // the default of 60 seconds.
    QTest::newRow("not set") << QString() << 60;
    QTest::newRow("set") << "90" << 90;
    QTest::newRow("zero") << "0" << 60;
    QTest::newRow("negative") << "-5" << 60;
    QTest::newRow("not a number") << "soon" << 60;
}

void TestDownloadRules::stallTimeIsASetting()
{
    QFETCH(QString, stored);
    QCOMPARE(LxC::FileSaveOption().downloadStallSeconds, 60);
    QCOMPARE(RecordFileOptions::kDefaultStallSeconds, 60);
    // A default option writes its stall time as the text "60" under "DownloadStallSeconds". The
    // row's value then replaces or removes that entry.
    LxC::OptionValues values = LxC::FileSaveOption().ToValues();
    QCOMPARE(values.value("DownloadStallSeconds"), QString("60"));
    if (stored.isNull())
        values.remove("DownloadStallSeconds");
    else
        values["DownloadStallSeconds"] = stored;
    RecordFileOptions::SetSource({});
    LxC::FileSaveOption& option = LxCConfiguration::GetLxCConfig()->GetFileOption();
    // The configuration's current values are kept so they can be restored right after the read.
    const LxC::OptionValues kept = option.ToValues();
    option.FromValues(values);
    QTEST(RecordFileOptions::Current().stallSeconds, "seconds");
    option.FromValues(kept);
    // A source that names no time gets the default too.
    RecordFileOptions::SetSource([] { return RecordFileSaveOptions{"CHN", "/data/rec"}; });
    QCOMPARE(RecordFileOptions::Current().stallSeconds, 60);
    RecordFileOptions::SetSource({});
}

void TestDownloadRules::aSlowWriterIsNeverStalled_data()
{
    QTest::addColumn<quint64>("bytesPerTick");
    QTest::addColumn<int>("stalledAtTick");
    // 50 KB a second of a recording of many gigabytes: its percentage stands still for minutes.
    QTest::newRow("50 KB/s") << quint64(50 * 1024) << -1;
    QTest::newRow("a byte a second") << quint64(1) << -1;
    QTest::newRow("nothing") << quint64(0) << 60;
}

// A download was failed as stalled after 100 ticks without a new whole percentage, while it was still writing.
void TestDownloadRules::aSlowWriterIsNeverStalled()
{
    QFETCH(quint64, bytesPerTick);
    QFETCH(int, stalledAtTick);
    // The default of 60 seconds is 60,000 ms.
    const uint64_t stallMs = uint64_t(RecordFileOptions::kDefaultStallSeconds) * 1000;
    DownloadRecTask task;
    int stalled = -1;
    uint64_t bytes = 4096;
    // The clock starts at 1,000,000 ms and moves 1000 ms each tick. The loop stops at the first
    // stalled tick or after tick 300.
    for (int tick = 0; tick <= 300 && stalled < 0; ++tick) {
        // QuietMs keeps its state in the task and measures from the last tick at which the byte
        // count changed. With no bytes added, tick 60 is 60,000 ms after tick 0, which is the
        // first stall.
        const uint64_t quiet = DownloadRecManager::QuietMs(&task, bytes, 1000000 + uint64_t(tick) * 1000);
        if (DownloadRecManager::DecideTick(true, 0, LXDOWNLOAD_RUNNING, quiet, stallMs).outcome ==
            DownloadTickVerdict::Stalled)
            stalled = tick;
        bytes += bytesPerTick;
    }
    QCOMPARE(stalled, stalledAtTick);
}

QTEST_MAIN(TestDownloadRules)
#include "tst_downloadrules.moc"
