/*
 * Tests the base types: CLxString, CLxList, CLxThread with its message queue, CLxTimeout and
 * CLxMutex with CLxGuard. OwningList counts how often the list hands it an item to free.
 * CountedMessage counts live messages, so the thread test can show that each accepted message is
 * deleted in the end. Worker is a CLxThread whose body takes messages from its own queue and
 * deletes them.
 */
#include "LxBase.h"

#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{

// List that owns int items and frees them through OnDataFree.
struct OwningList : CLxList {
    int freed = 0;
    // RemoveAll runs here and not in the base destructor, because during the base destructor a
    // virtual call no longer reaches this override.
    ~OwningList() override { RemoveAll(); }
    // The list calls this for Delete but not for Remove, as the freed counter in list() shows.
    void OnDataFree(void* item) override
    {
        ++freed;
        delete static_cast<int*>(item);
    }
};

struct CountedMessage : CLxMessage {
    // Raised by each constructor and lowered by each destructor, so zero at the end means no
    // message leaked.
    static std::atomic<int> live;
    explicit CountedMessage(unsigned code) : CLxMessage(code) { ++live; }
    ~CountedMessage() override { --live; }
};
std::atomic<int> CountedMessage::live{0};

// Echoes each message code into `seen` until stopped; code 99 makes it stop itself.
struct Worker : CLxThread {
    std::atomic<int> seen{0};
    std::atomic<int> starts{0};
    std::atomic<int> closes{0};
    Worker() : CLxThread("worker", 0, 4) {}
    // Stops the thread before Worker's own members are destroyed.
    ~Worker() override { ThreadStop(); }
    int OnThreadStart() override
    {
        ++starts;
        return 0;
    }
    void OnThreadClose() override { ++closes; }
    int ThreadProc() override
    {
        // IsRunning is checked on every pass, so a stop from outside ends the loop within one
        // bounded wait.
        while (IsRunning()) {
            CLxMessage* msg = nullptr;
            // A nonzero result means no message arrived within the wait, and msg must not be used.
            if (GetMessage(&msg, 50) != 0)
                continue;
            // Adds the code itself, so after the first message of code 5, seen is 5.
            seen += static_cast<int>(msg->m_code);
            const bool last = msg->m_code == 99;
            // The receiving body owns each message it takes and must delete it.
            delete msg;
            if (last)
                ThreadStop();
        }
        return 0;
    }
};

} // namespace

class TestLxBaseTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void string()
    {
        CLxString s;
        QVERIFY(s.IsEmpty());
        QCOMPARE(QString(s.GetBuffer()), QString());
        // Each of the 1000 appends adds one digit and a comma, so the length is 2000.
        for (int i = 0; i < 1000; ++i)
            s.Append("%d,", i % 10);
        QCOMPARE(int(s.GetLength()), 2000);
        // an argument that points into the string itself
        CLxString t("ab");
        // Both arguments point into t's own buffer, so the format must read them before the buffer
        // grows: "ab" plus "ab" plus "ab".
        t.Append("%s%s", t.GetBuffer(), t.GetBuffer());
        QCOMPARE(QString(t.GetBuffer()), QString("ababab"));
        // Copies from t's own buffer, starting two characters in, which leaves "abab".
        t.Copy(t.GetBuffer() + 2);
        QCOMPARE(QString(t.GetBuffer()), QString("abab"));
        CLxString moved(std::move(t));
        QCOMPARE(QString(moved.GetBuffer()), QString("abab"));
        QVERIFY(t.IsEmpty());
        CLxString copy = moved;
        QVERIFY(copy.IsEqual(moved));
        // The static helpers treat null as the empty string.
        QVERIFY(CLxString::IsEmpty(nullptr) && CLxString::IsEmpty("") && !CLxString::IsEmpty("x"));
        QVERIFY(CLxString::IsEqual(nullptr, "") && !CLxString::IsEqual("a", "b"));
        char* c = CLxString::Clone("xyz");
        QCOMPARE(QString(c), QString("xyz"));
        // Clone's result is released with std::free, so it is allocated to match.
        std::free(c);
        QVERIFY(!CLxString::Clone(nullptr));
    }

    void list()
    {
        OwningList l;
        int* a = new int(1);
        int* b = new int(2);
        // Order after these four adds: 0, a (1), b (2), "disk".
        l.AddTail(a);
        l.AddTail(b);
        l.AddHead(new int(0));
        l.AddTailCopy("disk");
        QCOMPARE(l.GetCount(), 4u);
        QCOMPARE(*static_cast<int*>(l.GetHead()), 0);
        QCOMPARE(QString(static_cast<char*>(l.GetTail())), QString("disk"));
        QCOMPARE(l.GetAt(1), static_cast<void*>(a));
        QVERIFY(!l.GetAt(9));
        int n = 0;
        for (LXPOSITION pos = l.GetHeadPosition(); pos;) {
            l.GetNext(pos);
            ++n;
        }
        QCOMPARE(n, 4);
        // Remove unlinks without calling OnDataFree, so the test frees a itself.
        QCOMPARE(l.Remove(a), 0);
        QCOMPARE(l.freed, 0);
        delete a;
        QCOMPARE(l.Delete(b), 0);
        QCOMPARE(l.freed, 1);
        // Deleting an item that is no longer in the list gives -1 and frees nothing.
        QCOMPARE(l.Delete(b), -1);
        QCOMPARE(l.Remove(l.GetTail()), 0);
        QCOMPARE(l.GetCount(), 1u);
        // the remaining item is freed by the subclass destructor, checked by the sanitizer build
    }

    void plainListFreesItsCopies()
    {
        CLxList names(10);
        names.AddTailCopy("a");
        // A null source is stored as an item that reads back as an empty string.
        names.AddTailCopy(nullptr);
        QCOMPARE(QString(static_cast<char*>(names.GetAt(1))), QString());
        names.RemoveAll();
        QVERIFY(names.IsEmpty());
        names.AddTailCopy("left for the destructor");
    }

    void thread()
    {
        auto* w = new Worker;
        QCOMPARE(QString(w->GetName()), QString("worker"));
        QVERIFY(!w->IsRunning());
        QCOMPARE(w->ThreadStart(), 0);
        // Starting a thread that is already running is refused.
        QCOMPARE(w->ThreadStart(), -1);
        QCOMPARE(w->PostMessage(new CountedMessage(5)), 0);
        QTRY_COMPARE(w->seen.load(), 5);
        // A null message is refused with -1.
        QCOMPARE(w->PostMessage(nullptr), -1);
        // the body stops itself on 99
        QCOMPARE(w->PostMessage(new CountedMessage(99)), 0);
        QTRY_VERIFY(!w->IsRunning());
        QTRY_COMPARE(w->closes.load(), 1);
        // A thread that stopped itself can be started again, and OnThreadStart runs a second time.
        QCOMPARE(w->ThreadStart(), 0);
        QTRY_COMPARE(w->starts.load(), 2);
        // ThreadStop returns only after the body and OnThreadClose have finished, since the next
        // two checks do not poll.
        QCOMPARE(w->ThreadStop(), 0);
        QVERIFY(!w->IsRunning());
        QCOMPARE(w->closes.load(), 2);
        // queued after the stop: freed, never lost or leaked
        int accepted = 0;
        for (int i = 0; i < 6; ++i) {
            auto* m = new CountedMessage(1);
            // On refusal the caller keeps the message and must delete it; accepted ones belong to
            // the thread.
            if (w->PostMessage(m) == 0)
                ++accepted;
            else
                delete m;
        }
        // Of six posts after the stop, exactly four are accepted.
        QCOMPARE(accepted, 4);
        delete w;
        // Deleting the thread deletes the four queued messages that no body ever took.
        QCOMPARE(CountedMessage::live.load(), 0);
    }

    void timeout()
    {
        CLxTimeout t(0);
        // Period 300, started at 1000 by Update: 1299 is one short, and 1300 reaches the period.
        t.Setup(300);
        t.Update(1000);
        QVERIFY(!t.Check(1299));
        QVERIFY(t.Check(1300));
        // The true flag restarts the period at 1400 when it has run out, so 1500, only 100 later,
        // has not run out.
        QVERIFY(t.Check(1400, true));
        QVERIFY(!t.Check(1500));
        // A time before the start does not count as run out.
        QVERIFY(!t.Check(900));
        CLxTimeout now(10000);
        // A period of 10000 has not passed the moment the timeout is made, while a period of 0 has
        // run out at once.
        QVERIFY(!now.Check());
        now.Setup(0);
        QVERIFY(now.Check());
    }

    void timeoutReadsTheGivenClock_data()
    {
        QTest::addColumn<quint64>("elapsed");
        QTest::addColumn<bool>("runOut");
        QTest::newRow("just started") << quint64(0) << false;
        QTest::newRow("one short") << quint64(299) << false;
        QTest::newRow("at the period") << quint64(300) << true;
        QTest::newRow("long after") << quint64(86400000) << true;
    }

    // The period must follow the injected clock alone: no sleeping, no wall time leaking in.
    void timeoutReadsTheGivenClock()
    {
        QFETCH(quint64, elapsed);
        QFETCH(bool, runOut);
        quint64 clock = 5000;
        // The lambda is the timeout's clock, and the period starts at its first reading, 5000.
        CLxTimeout t(300, [&clock] { return clock; });
        QCOMPARE(quint64(t.Current()), quint64(5000));
        clock += elapsed;
        QCOMPARE(t.Check(), runOut);
        // Passing 0 makes Check read the injected clock, so it gives the same answer as the call
        // before.
        QCOMPARE(t.Check(0, true), runOut);
        // a restart (or an Update) begins the period at the clock's reading
        t.Update();
        QVERIFY(!t.Check());
        clock += 300;
        QVERIFY(t.Check());
        // Setup with a new period of 1000 leaves the timeout not yet run out.
        t.Setup(1000);
        QVERIFY(!t.Check());
        // back on the monotonic clock, far from the hand-driven one
        t.SetClock(CLxTimeout::Clock());
        QVERIFY(quint64(t.Current()) != clock);
    }

    void mutex()
    {
        CLxMutex m;
        QCOMPARE(m.Enter(), 0);
        // The mutex is recursive: the owning thread may enter again, here with a zero wait.
        QCOMPARE(m.Enter(0), 0);
        int other = 1;
        // Another thread gives up after its 20 wait and gets -1 while the mutex is held.
        std::thread t([&] { other = m.Enter(20); });
        t.join();
        QCOMPARE(other, -1);
        m.Leave();
        // Two Leaves balance the two Enters.
        m.Leave();
        {
            CLxGuard g(&m);
            // A guard on a null mutex is allowed and does nothing.
            CLxGuard none(nullptr);
        }
        // Succeeds only if the Leaves and the guard left the mutex fully released.
        std::thread u([&] {
            other = m.Enter(1000);
            if (other == 0)
                m.Leave();
        });
        u.join();
        QCOMPARE(other, 0);
    }
};

QTEST_GUILESS_MAIN(TestLxBaseTypes)
#include "tst_lxbase_types.moc"
