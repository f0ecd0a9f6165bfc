#include <NeltaCore.h>
#include <NeltaLogonThrottle.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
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

QTEST_GUILESS_MAIN(TestNeltaCore)
#include "tst_neltacore.moc"
