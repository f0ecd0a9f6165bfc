/*
 * Tests ILxSignal's attach, commit and detach rules, above all when the list of handlers changes
 * while a commit is running. Receiver and Lingerer are CLxObject subclasses whose member handlers
 * call back into the same signal, so a test can see what the signal does when a pair leaves
 * mid-call, from the same thread or from another. ILxCallback wraps a plain function with a
 * context pointer and forwards OnSignal to it. The tests expect Commit to return the number of
 * handlers it called. They expect Detach, once it returns, to leave no call of that pair running
 * or about to start.
 */
#include "LxBase.h"

#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Handler that can detach itself or another receiver from inside its own call. It aborts the run
// if it is entered, or is still running, after the test has marked it retired.
struct Receiver : CLxObject {
    ILxSignal* signal = nullptr;
    // Another receiver to detach from inside this one's call; null means none.
    Receiver* victim = nullptr;
    bool detachSelf = false;
    std::atomic<int> calls{0};
    // Cleared by the test only after Detach has returned for this receiver.
    std::atomic<bool> alive{true};

    int OnSignal(void*, unsigned, void*, void*)
    {
        // Being entered after retirement means Detach returned while a call could still start.
        if (!alive.load())
            qFatal("receiver called after it was detached and retired");
        ++calls;
        if (detachSelf)
            signal->Detach(this, &Receiver::OnSignal);
        if (victim)
            signal->Detach(victim, &Receiver::OnSignal);
        // Yielding widens the window in which another thread's Detach could race this running
        // call.
        std::this_thread::yield();
        // Checked again after the yield, so a Detach that returned without waiting for this call
        // is caught.
        if (!alive.load())
            qFatal("receiver retired while its call was still running");
        return 0;
    }
};

// Leaves the signal on its first call, then stays inside that call until released.
struct Lingerer : CLxObject {
    ILxSignal* signal = nullptr;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};

    int OnSignal(void*, unsigned, void*, void*)
    {
        // Detaching before setting inside means the pair is already off the list once the test
        // sees inside, while the call itself keeps running.
        signal->Detach(this, &Lingerer::OnSignal);
        inside = true;
        // Spins until the test releases it, so the call outlives its own detach for as long as the
        // test wants.
        while (!release.load())
            std::this_thread::yield();
        finished = true;
        return 0;
    }
};

// Records each code it sees. It returns 0 only when param1 is non-null, so a Commit that passes
// &token gives 0, and the direct call with null parameters gives -1.
int CountCalls(void* context, unsigned code, void*, void* param1, void*)
{
    auto* seen = static_cast<std::vector<unsigned>*>(context);
    seen->push_back(code);
    return param1 ? 0 : -1;
}

} // namespace

class TestILxSignal : public QObject
{
    Q_OBJECT

private slots:
    // Qt test mode redirects standard locations away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void callbackForwards()
    {
        std::vector<unsigned> seen;
        ILxCallback* cb = new ILxCallback(&seen, CountCalls);
        ILxSignal signal(0);
        QCOMPARE(signal.Attach(cb, &ILxCallback::OnSignal), 0);
        // A second attach of the same object and method pair is refused with -2, and a null pair
        // with -1.
        QCOMPARE(signal.Attach(cb, &ILxCallback::OnSignal), -2);
        QCOMPARE(signal.Attach(nullptr, nullptr), -1);
        int token = 0;
        // Commit returns 1 for the one handler called, even though that handler itself returned 0.
        QCOMPARE(signal.Commit(nullptr, 3, &token, nullptr), 1);
        QCOMPARE(cb->OnSignal(nullptr, 4, nullptr, nullptr), -1);
        QCOMPARE(seen, (std::vector<unsigned>{3, 4}));
        QCOMPARE(signal.Detach(cb, &ILxCallback::OnSignal), 0);
        QCOMPARE(signal.Detach(cb, &ILxCallback::OnSignal), -1);
        QCOMPARE(signal.Commit(nullptr, 5, &token, nullptr), 0);
        // The callback is deleted only after it has been detached from the signal.
        delete cb;
        // A callback with no function returns -1 instead of calling anything.
        ILxCallback none(nullptr, nullptr);
        QCOMPARE(none.OnSignal(nullptr, 1, nullptr, nullptr), -1);
    }

    void detachDuringCommit_data()
    {
        QTest::addColumn<bool>("self");
        QTest::newRow("itself") << true;
        QTest::newRow("another receiver") << false;
    }

    // The expected counts assume handlers run in attach order. In the self case, commit 1 calls
    // first (which leaves) and then second, giving 2, and commit 2 calls only second, giving 1. In
    // the other case, first removes second before its turn, so each commit returns 1, first is
    // called twice and second never. In both cases one pair remains.
    void detachDuringCommit()
    {
        QFETCH(bool, self);
        ILxSignal signal(0);
        Receiver first, second;
        first.signal = second.signal = &signal;
        if (self)
            first.detachSelf = true;
        else
            first.victim = &second;
        signal.Attach(&first, &Receiver::OnSignal);
        signal.Attach(&second, &Receiver::OnSignal);
        QCOMPARE(signal.Commit(nullptr, 1, nullptr, nullptr), self ? 2 : 1);
        QCOMPARE(signal.Commit(nullptr, 1, nullptr, nullptr), self ? 1 : 1);
        QCOMPARE(first.calls.load(), self ? 1 : 2);
        QCOMPARE(second.calls.load(), self ? 2 : 0);
        QCOMPARE(signal.GetCount(), 1);
    }

    // A detached receiver is never called again and may be freed at once, whatever other threads commit.
    void detachFromManyThreads()
    {
        ILxSignal signal(0);
        constexpr int Count = 24;
        std::vector<std::unique_ptr<Receiver>> receivers;
        for (int i = 0; i < Count; ++i) {
            receivers.push_back(std::make_unique<Receiver>());
            receivers.back()->signal = &signal;
            // some leave on their own first call, some take their neighbour with them
            receivers.back()->detachSelf = i % 3 == 0;
        }
        // Pairs each receiver at index 1 mod 3 with the next one as victim, for example 1 takes 2
        // and 4 takes 5. Receivers at 0 mod 3 detach themselves, so of the 24, eight leave on
        // their own, eight take a neighbour, and eight are taken.
        for (int i = 0; i + 1 < Count; i += 3)
            receivers[i + 1]->victim = receivers[i + 2].get();
        for (auto& r : receivers)
            QCOMPARE(signal.Attach(r.get(), &Receiver::OnSignal), 0);

        std::atomic<bool> stop{false};
        std::vector<std::thread> committers;
        // Four threads call Commit without pause, so every Detach below races running commits.
        for (int t = 0; t < 4; ++t)
            committers.emplace_back([&] {
                while (!stop.load())
                    signal.Commit(nullptr, 7, nullptr, nullptr);
            });
        std::thread detacher([&] {
            for (int i = 0; i < Count; ++i) {
                // Some of these pairs have already left through their own calls. The test counts
                // only on the alive check, not on this return value.
                signal.Detach(receivers[i].get(), &Receiver::OnSignal);
                // after Detach no call is running or will start: retiring it must be safe
                receivers[i]->alive = false;
            }
        });
        // Stop is raised only after every receiver is retired, so commits overlap the whole detach
        // sequence.
        detacher.join();
        stop = true;
        for (auto& t : committers)
            t.join();
        QCOMPARE(signal.GetCount(), 0);
        QCOMPARE(signal.Commit(nullptr, 7, nullptr, nullptr), 0);
    }

    void detachWaitsForLingeringCall_data()
    {
        QTest::addColumn<bool>("attachAgain");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("result");
        // Each row's result is the expected value of detached. It is -1 when the pair already left
        // by itself. It is 0 when it was attached again. It stays at its initial 0 for DetachAll,
        // whose result is not stored.
        QTest::newRow("left on its own") << false << false << -1;
        QTest::newRow("attached again") << true << false << 0;
        QTest::newRow("detach all") << false << true << 0;
    }

    // Detach must wait for a call that runs on after its pair left the list, even if the pair came back.
    void detachWaitsForLingeringCall()
    {
        QFETCH(bool, attachAgain);
        QFETCH(bool, all);
        QFETCH(int, result);
        ILxSignal signal(0);
        Lingerer receiver;
        receiver.signal = &signal;
        QCOMPARE(signal.Attach(&receiver, &Lingerer::OnSignal), 0);
        // This commit blocks inside Lingerer::OnSignal until release is set.
        std::thread committer([&] { signal.Commit(nullptr, 1, nullptr, nullptr); });
        // From here the pair has left the list, but its call is still running.
        QTRY_VERIFY(receiver.inside.load());
        if (attachAgain)
            QCOMPARE(signal.Attach(&receiver, &Lingerer::OnSignal), 0);

        std::atomic<bool> returned{false};
        bool callFinished = false;
        int detached = 0;
        std::thread detacher([&] {
            if (all)
                signal.DetachAll();
            else
                detached = signal.Detach(&receiver, &Lingerer::OnSignal);
            // Read right after Detach returns: true only if the lingering call had already ended.
            callFinished = receiver.finished.load();
            returned = true;
        });
        // gives a Detach that does not wait the chance to return early
        const bool early = QTest::qWaitFor([&] { return returned.load(); }, 200);
        receiver.release = true;
        detacher.join();
        committer.join();
        // Detach must not have returned during the 200 ms the call was held.
        QVERIFY(!early);
        QVERIFY(callFinished);
        QCOMPARE(detached, result);
        // Zero in every row, including the one that attached the pair again, because the detacher
        // removed that second attachment.
        QCOMPARE(signal.GetCount(), 0);
    }

    // Two receivers that detach each other from their own calls on two threads must not deadlock.
    void crossDetachDoesNotDeadlock()
    {
        // Repeated for 200 rounds to hit many interleavings of the two commits.
        for (int round = 0; round < 200; ++round) {
            ILxSignal signal(0);
            Receiver a, b;
            a.signal = b.signal = &signal;
            a.victim = &b;
            b.victim = &a;
            signal.Attach(&a, &Receiver::OnSignal);
            signal.Attach(&b, &Receiver::OnSignal);
            std::thread t1([&] { signal.Commit(nullptr, 1, nullptr, nullptr); });
            std::thread t2([&] { signal.Commit(nullptr, 2, nullptr, nullptr); });
            t1.join();
            t2.join();
            // Whichever handler runs first removes the other, so at least one pair is gone; both
            // go when both calls run at once.
            QVERIFY(signal.GetCount() <= 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestILxSignal)
#include "tst_ilxsignal.moc"
