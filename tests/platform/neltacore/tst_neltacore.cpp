#include <LxBase.h>
#include <NeltaCore.h>
#include <NeltaLogonThrottle.h>
#include <NeltaRefusalLog.h>
#include <NeltaTableTrim.h>
#include <NeltaTokenBucket.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <map>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

std::atomic<int> g_destroyed{0};

// A record that counts its destruction, to see exactly when the last reference goes.
class CountedRecord : public INeltaData
{
public:
    explicit CountedRecord(unsigned id) : INeltaData(42, id) {}

protected:
    ~CountedRecord() override { ++g_destroyed; }
};

} // namespace

class TestNeltaCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void recordsCarryIdAndKind();
    void panelGridRecordKeepsItsStream();
    void listHoldsItsOwnReference_data();
    void listHoldsItsOwnReference();
    void uniqueAddKeepsOneEntry();
    void removeAndReleaseDropReferences();
    void tableFollowsOrder();
    void logWritesFilteredLines_data();
    void logWritesFilteredLines();
    void logLinesStayWholeAcrossThreads();
    void logonThrottleGrowsAndForgets();
    void logRotatesBySize_data();
    void logRotatesBySize();
    void otherOutputJoinsTheLog();
    void refusalsSummarised();
    void tableTrimKeepsHalf_data();
    void tableTrimKeepsHalf();
    void tokenBucketRate();

private:
    QTemporaryDir m_dir;
};

void TestNeltaCore::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestNeltaCore::init()
{
    g_destroyed = 0;
}

void TestNeltaCore::recordsCarryIdAndKind()
{
    INeltaDataDEV* device = INeltaDataDEV::CreateObject();
    QCOMPARE(device->GetObjectID(), 257u);
    device->SetID(7);
    device->SetAddress("192.0.2.10");
    QCOMPARE(device->GetID(), 7u);
    QCOMPARE(QByteArray(device->GetAddress()), QByteArray("192.0.2.10"));
    device->SetAddress(nullptr);
    QCOMPARE(QByteArray(device->GetAddress()), QByteArray());
    device->Release();

    INeltaText* text = INeltaText::CreateObject("CUID-1");
    QCOMPARE(QByteArray(text->GetText()), QByteArray("CUID-1"));
    text->Release();

    INeltaDataCHN* channel = INeltaDataCHN::CreateObject();
    QVERIFY(channel->GetObjectID() != INeltaDataDEV::kObjectId);
    channel->Release();
}

void TestNeltaCore::panelGridRecordKeepsItsStream()
{
    INeltaDataPanelGrid* grid = INeltaDataPanelGrid::CreateObject();
    QVERIFY(grid->GetObjectID() != INeltaDataCHN::kObjectId && grid->GetObjectID() != INeltaText::kObjectId);
    QCOMPARE(grid->GetStream(), 0u);
    QVERIFY(grid->StreamURL().empty() && grid->StreamPwd().empty());
    grid->SetDevID(12);
    grid->SetChannel(3);
    grid->SetStream(1);
    grid->StreamURL() = "rtsp://admin:secret@127.0.0.1:554/ch3";
    grid->StreamPwd() = "secret";
    const INeltaDataPanelGrid* shown = grid;
    QCOMPARE(shown->GetDevID(), 12u);
    QCOMPARE(shown->GetChannel(), 3u);
    QCOMPARE(shown->GetStream(), 1u);
    QCOMPARE(QByteArray::fromStdString(shown->StreamURL()), QByteArray("rtsp://admin:secret@127.0.0.1:554/ch3"));
    QCOMPARE(QByteArray::fromStdString(shown->StreamPwd()), QByteArray("secret"));
    // a second holder keeps it alive past its creator's release
    QCOMPARE(grid->AddRef(), 2);
    QCOMPARE(grid->Release(), 1);
    QCOMPARE(grid->Release(), 0);
}

void TestNeltaCore::listHoldsItsOwnReference_data()
{
    QTest::addColumn<bool>("attach");
    QTest::addColumn<int>("refsAfterAdd");
    QTest::newRow("list adds its own reference") << false << 2;
    QTest::newRow("list takes over the caller's reference") << true << 1;
}

void TestNeltaCore::listHoldsItsOwnReference()
{
    QFETCH(bool, attach);
    QFETCH(int, refsAfterAdd);

    auto* record = new CountedRecord(1);
    INeltaList* list = INeltaList::CreateObject();
    QCOMPARE(list->Add(record, attach, false), 1);
    QCOMPARE(record->GetRefCount(), refsAfterAdd);
    if (!attach)
        record->Release();
    QCOMPARE(g_destroyed.load(), 0);
    QCOMPARE(list->GetAt(0), static_cast<INeltaData*>(record));
    list->Release();
    QCOMPARE(g_destroyed.load(), 1);
}

void TestNeltaCore::uniqueAddKeepsOneEntry()
{
    auto* record = new CountedRecord(1);
    INeltaList* list = INeltaList::CreateObject();
    list->Add(record, false, true);
    QCOMPARE(list->Add(record, false, true), 1);
    QCOMPARE(list->Add(record, false, false), 2);
    QCOMPARE(list->Add(nullptr, false, false), -1);
    QCOMPARE(record->GetRefCount(), 3);
    list->Release();
    QCOMPARE(record->GetRefCount(), 1);
    record->Release();
    QCOMPARE(g_destroyed.load(), 1);
}

void TestNeltaCore::removeAndReleaseDropReferences()
{
    INeltaList* list = INeltaList::CreateObject();
    auto* a = new CountedRecord(1);
    auto* b = new CountedRecord(2);
    list->Add(a, true, false);
    list->Add(b, true, false);
    QVERIFY(list->Remove(a));
    QVERIFY(!list->Remove(a));
    QCOMPARE(g_destroyed.load(), 1);
    // A second holder keeps the list alive past the creator's release.
    list->AddRef();
    list->Release();
    QCOMPARE(list->GetCount(), 1);
    list->RemoveAll();
    QCOMPARE(list->GetCount(), 0);
    QVERIFY(!list->GetTable());
    QCOMPARE(g_destroyed.load(), 2);
    list->Release();
}

void TestNeltaCore::tableFollowsOrder()
{
    INeltaList* list = INeltaList::CreateObject();
    for (unsigned id = 1; id <= 3; ++id)
        list->Add(new CountedRecord(id), true, false);
    INeltaData* const* table = list->GetTable();
    QVERIFY(table);
    for (int i = 0; i < list->GetCount(); ++i)
        QCOMPARE(table[i]->GetID(), unsigned(i + 1));
    QVERIFY(!list->GetAt(3));
    QVERIFY(!list->GetAt(-1));
    list->Release();
    QCOMPARE(g_destroyed.load(), 3);
}

void TestNeltaCore::logWritesFilteredLines_data()
{
    QTest::addColumn<unsigned>("setMask");
    QTest::addColumn<int>("setLevel");
    QTest::addColumn<unsigned>("lineMask");
    QTest::addColumn<int>("lineLevel");
    QTest::addColumn<bool>("written");
    QTest::newRow("failure within level") << 0x7fffu << 7 << 0x7fffu << 1 << true;
    QTest::newRow("detail above level") << 0x7fffu << 2 << 0x7fffu << 5 << false;
    QTest::newRow("mask without common bit") << 0x00ffu << 7 << 0x0100u << 1 << false;
}

void TestNeltaCore::logWritesFilteredLines()
{
    QFETCH(unsigned, setMask);
    QFETCH(int, setLevel);
    QFETCH(unsigned, lineMask);
    QFETCH(int, lineLevel);
    QFETCH(bool, written);

    const QString path = m_dir.filePath(QStringLiteral("log/%1.log").arg(QTest::currentDataTag()));
    NeltaDBG_SetLogFile(path.toUtf8().constData());
    NeltaDBG_SetLevelMask(setMask, setLevel);
    NeltaDBG_Printf_f(lineMask, lineLevel, "TestFunction", "value %d", 42);
    NeltaDBG_SetLogFile(nullptr);

    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray content = opened ? file.readAll() : QByteArray();
    QCOMPARE(content.contains("value 42"), written);
    if (written) {
        static const QRegularExpression line(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[ERROR\\] \\[\\d+\\] TestFunction: "
                           "value 42\\n$"));
        QVERIFY2(line.match(QString::fromUtf8(content)).hasMatch(), content.constData());
    }
}

void TestNeltaCore::logLinesStayWholeAcrossThreads()
{
    const QString path = m_dir.filePath(QStringLiteral("threads.log"));
    NeltaDBG_SetLogFile(path.toUtf8().constData());
    NeltaDBG_SetLevelMask(0x7fff, 7);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                NeltaDBG_Printf_f(0x7fff, 4, "worker", "thread %d line %d end", t, i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    NeltaDBG_SetLogFile(nullptr);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    int whole = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        QVERIFY2(line.contains("worker: thread ") && line.endsWith(" end"), line.constData());
        ++whole;
    }
    QCOMPARE(whole, kThreads * kLines);
}

// Times are the caller's, so the whole schedule is checked without waiting.
void TestNeltaCore::logonThrottleGrowsAndForgets()
{
    NeltaLogonPolicy policy;
    policy.freeFailures = 2;
    policy.firstDelayMs = 100;
    policy.maxDelayMs = 350;
    policy.forgetMs = 1000;
    NeltaLogonThrottle throttle(policy);
    const QByteArray a = "192.0.2.1", b = "192.0.2.2";
    throttle.Failed(a, 0);
    throttle.Failed(a, 10);
    QCOMPARE(throttle.WaitMs(a, 10), qint64(0));
    // Each failure beyond the free ones doubles the delay, up to the limit.
    const qint64 expected[] = {100, 200, 350, 350};
    qint64 now = 10;
    for (qint64 delay : expected) {
        throttle.Failed(a, now);
        QCOMPARE(throttle.WaitMs(a, now), delay);
        QCOMPARE(throttle.WaitMs(a, now + delay - 1), qint64(1));
        QCOMPARE(throttle.WaitMs(b, now), qint64(0));
        now += delay;
    }
    // Quiet for the forget time: a clean slate.
    now += 1000;
    QCOMPARE(throttle.WaitMs(a, now), qint64(0));
    throttle.Failed(a, now);
    QCOMPARE(throttle.WaitMs(a, now), qint64(0));
    // A success clears the address too.
    throttle.Failed(a, now);
    throttle.Failed(a, now);
    QVERIFY(throttle.WaitMs(a, now) > 0);
    throttle.Succeeded(a);
    QCOMPARE(throttle.WaitMs(a, now), qint64(0));
}

void TestNeltaCore::logRotatesBySize_data()
{
    QTest::addColumn<int>("files");
    QTest::newRow("three kept") << 3;
    QTest::newRow("none kept") << 0;
}

// However much is written, the files stay within size and count; the newest lines are in the log file,
// the oldest are gone.
void TestNeltaCore::logRotatesBySize()
{
    QFETCH(int, files);
    const QString folder = m_dir.filePath(QStringLiteral("rotate-%1").arg(files));
    const QString path = folder + QStringLiteral("/prog.log");
    constexpr qint64 kBytes = 8192;
    NeltaDBG_SetLogFile(path.toUtf8().constData());
    NeltaDBG_SetRotation(kBytes, files);
    for (int i = 0; i < 2000; ++i)
        NELTA_LOG(NELTA_DBG_ERROR, "line %05d %s", i, "padding padding padding padding");
    NeltaDBG_SetLogFile(nullptr);
    NeltaDBG_SetRotation(NELTA_DBG_ROTATE_BYTES, NELTA_DBG_ROTATE_FILES);

    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QStringList expected{QStringLiteral("prog.log")};
    for (int i = 1; i <= files; ++i)
        expected << QStringLiteral("prog.log.%1").arg(i);
    QCOMPARE(names, expected);
    QByteArray newest;
    for (const QString& name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.size() <= kBytes);
        QVERIFY(file.size() > kBytes / 2 || name == QLatin1String("prog.log"));
        const QByteArray text = file.readAll();
        if (name == QLatin1String("prog.log"))
            newest = text;
        QVERIFY(!text.contains("line 00000 "));
        QVERIFY(text.contains("logRotatesBySize: line"));
    }
    QVERIFY(newest.trimmed().endsWith("line 01999 padding padding padding padding"));
}

// Qt's messages and LxPrintf lines reach the log at their level, and nothing reaches the terminal.
void TestNeltaCore::otherOutputJoinsTheLog()
{
    const QString path = m_dir.filePath(QStringLiteral("joined.log"));
    const QString terminal = m_dir.filePath(QStringLiteral("stderr.txt"));
    NeltaDBG_SetLogFile(path.toUtf8().constData());
    NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_INFO);
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    NeltaDBG_CaptureQtMessages();
    fflush(stderr);
    const int saved = dup(2);
    FILE* sink = fopen(terminal.toUtf8().constData(), "w");
    QVERIFY(sink);
    dup2(fileno(sink), 2);
    qWarning("qt warning %d", 1);
    qInfo("qt info %d", 2);
    qDebug("qt debug %d", 3);
    LxPrintf("lx print %d\n", 4);
    NELTA_LOG(NELTA_DBG_ERROR, "own line %d", 5);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    fclose(sink);
    qInstallMessageHandler(previous);
    NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING);
    NeltaDBG_SetLogFile(nullptr);

    QFile log(path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY2(text.contains("[WARN]") && text.contains("qt warning 1"), text.constData());
    QVERIFY(text.contains("[INFO]") && text.contains("qt info 2"));
    QVERIFY(!text.contains("qt debug 3"));
    QVERIFY(text.contains("LxPrintf: lx print 4\n"));
    QVERIFY(text.contains("[ERROR]") && text.contains("otherOutputJoinsTheLog: own line 5"));
    QFile err(terminal);
    QVERIFY(err.open(QIODevice::ReadOnly));
    QCOMPARE(err.readAll(), QByteArray());
}

// The first lines of a run of refusals from one address as they come, then one count a period; a
// summary still due is given by Flush, and a quiet address starts afresh.
void TestNeltaCore::refusalsSummarised()
{
    NeltaRefusalLog log(2, 1000);
    const QByteArray a = "192.0.2.1", b = "192.0.2.2";
    QCOMPARE(log.Note(a, QStringLiteral("a1"), 0), QStringLiteral("a1"));
    QCOMPARE(log.Note(a, QStringLiteral("a2"), 10), QStringLiteral("a2"));
    QCOMPARE(log.Note(b, QStringLiteral("b1"), 20), QStringLiteral("b1"));
    for (int t = 30; t < 1000; t += 10)
        QCOMPARE(log.Note(a, QStringLiteral("more"), t), QString());
    QCOMPARE(log.Note(a, QStringLiteral("more"), 1000),
             QStringLiteral("98 more refusals from 192.0.2.1 in the last 1 s not logged one by one"));
    QCOMPARE(log.Note(a, QStringLiteral("more"), 1500), QString());
    QCOMPARE(log.Flush(1600), QStringList());
    QCOMPARE(log.Flush(2000),
             QStringList{QStringLiteral("1 more refusals from 192.0.2.1 in the last 1 s not logged one by one")});
    QCOMPARE(log.Flush(2100), QStringList());
    // Quiet for a period: the first lines are written again.
    QCOMPARE(log.Note(a, QStringLiteral("again"), 2600), QStringLiteral("again"));
    QCOMPARE(log.Note(b, QStringLiteral("b2"), 2600), QStringLiteral("b2"));
    // A stop writes what was counted and not written, whether or not its period ended.
    QCOMPARE(log.Note(a, QStringLiteral("a3"), 2700), QStringLiteral("a3"));
    QCOMPARE(log.Note(a, QStringLiteral("held"), 2750), QString());
    QCOMPARE(log.Flush(2800, true),
             QStringList{QStringLiteral("1 more refusals from 192.0.2.1 in the last 1 s not logged one by one")});
    QCOMPARE(log.Flush(2800, true), QStringList());
}

void TestNeltaCore::tableTrimKeepsHalf_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<qint64>>("kept");
    QTest::newRow("all different") << QList<qint64>{5, 1, 4, 2, 3, 6} << QList<qint64>{4, 5, 6};
    // Dropping everything at or before the middle time emptied such a table.
    QTest::newRow("most share one time") << QList<qint64>{7, 7, 7, 7, 7, 1} << QList<qint64>{7, 7, 7};
    QTest::newRow("all share one time") << QList<qint64>{3, 3, 3, 3} << QList<qint64>{3, 3};
    QTest::newRow("kept entries stay") << QList<qint64>{kNeltaKeepEntry, 1, 2, 3} << QList<qint64>{3, kNeltaKeepEntry};
    QTest::newRow("one entry") << QList<qint64>{9} << QList<qint64>{9};
}

void TestNeltaCore::tableTrimKeepsHalf()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<qint64>, kept);
    QHash<int, qint64> hash;
    std::map<int, qint64> map;
    for (int i = 0; i < times.size(); ++i) {
        hash.insert(i, times[i]);
        map.emplace(i, times[i]);
    }
    NeltaDropOldestHalf(hash, [](auto it) { return it.value(); });
    NeltaDropOldestHalf(map, [](auto it) { return it->second; });
    QList<qint64> fromHash = hash.values();
    QList<qint64> fromMap;
    for (const auto& entry : map)
        fromMap << entry.second;
    std::sort(fromHash.begin(), fromHash.end());
    std::sort(fromMap.begin(), fromMap.end());
    QCOMPARE(fromHash, kept);
    QCOMPARE(fromMap, kept);
}

// Full at first, then a steady rate up to the burst; refills made of many small steps add up to whole tokens.
void TestNeltaCore::tokenBucketRate()
{
    NeltaTokenBucket bucket;
    for (int i = 0; i < 3; ++i)
        QVERIFY(bucket.Take(1000, 1.0, 3.0));
    QVERIFY(!bucket.Take(1000, 1.0, 3.0));
    for (qint64 t = 1100; t < 2000; t += 100)
        QVERIFY(!bucket.Take(t, 1.0, 3.0));
    QVERIFY(bucket.Take(2000, 1.0, 3.0, false));
    QVERIFY(bucket.Take(2000, 1.0, 3.0));
    QVERIFY(!bucket.Take(2000, 1.0, 3.0));
    // Never more than the burst, however long it rested.
    for (int i = 0; i < 3; ++i)
        QVERIFY(bucket.Take(100000, 1.0, 3.0));
    QVERIFY(!bucket.Take(100000, 1.0, 3.0));
}

QTEST_GUILESS_MAIN(TestNeltaCore)
#include "tst_neltacore.moc"
