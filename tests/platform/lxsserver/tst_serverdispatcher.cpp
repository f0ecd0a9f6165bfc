#include "ServerDispatcher.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>

namespace
{

// On the loop under test: echoes each line back and counts the connections that closed.
class EchoServer : public QTcpServer
{
public:
    std::atomic<int> closed{0};

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            while (socket->canReadLine())
                socket->write(socket->readLine());
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++closed;
            socket->deleteLater();
        });
    }
};

// A thread running the loop under test with an echo server on loopback and what a test asks it to do first.
class LoopThread : public QThread
{
public:
    explicit LoopThread(std::function<void()> setUp = {}, bool epoll = true) : m_setUp(std::move(setUp))
    {
        if (!epoll) {
            valid = true;
            return;
        }
        auto dispatcher = std::make_unique<lxs::ServerDispatcher>();
        valid = dispatcher->IsValid();
        if (valid)
            setEventDispatcher(dispatcher.release());
    }
    ~LoopThread() override
    {
        quit();
        wait();
        // QThread's own wait is invisible to the race checker: this lock shows the thread's end to it.
        std::lock_guard<std::mutex> ended(m_running);
    }
    void Start()
    {
        port = m_port.get_future();
        start();
    }

    bool valid = false;
    // Runs on the loop's thread once its loop has ended.
    std::function<void()> tearDown;
    // Set before the port is known.
    EchoServer* server = nullptr;
    std::future<quint16> port;

protected:
    void run() override
    {
        std::lock_guard<std::mutex> running(m_running);
        EchoServer echo;
        server = &echo;
        echo.listen(QHostAddress::LocalHost, 0);
        if (m_setUp)
            m_setUp();
        m_port.set_value(echo.serverPort());
        exec();
        if (tearDown)
            tearDown();
        server = nullptr;
    }

private:
    std::function<void()> m_setUp;
    std::promise<quint16> m_port;
    std::mutex m_running;
};

// Records when its timers fire, measured from when each was started.
class TimerProbe : public QObject
{
public:
    std::function<void(int id)> onTimer;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (onTimer)
            onTimer(event->timerId());
    }
};

} // namespace

class TestServerDispatcher : public QObject
{
    Q_OBJECT

private slots:
    // Many connections at once: every line comes back, every close is seen, and closing some while the others
    // talk loses nothing.
    void echoesAndSeesCloses_data()
    {
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("closeEvery");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two hundred, every third closes first") << 200 << 3;
    }

    void echoesAndSeesCloses()
    {
        QFETCH(int, clients);
        QFETCH(int, closeEvery);
        LoopThread loop;
        QVERIFY(loop.valid);
        loop.Start();
        const quint16 port = loop.port.get();
        QVERIFY(port != 0);
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < clients; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(sockets.back()->waitForConnected(5000));
        }
        int closedByUs = 0;
        for (int i = 0; i < clients; ++i) {
            if (i % closeEvery == 0 && clients > 1) {
                sockets[size_t(i)]->close();
                ++closedByUs;
            }
        }
        for (int i = 0; i < clients; ++i) {
            QTcpSocket& socket = *sockets[size_t(i)];
            if (socket.state() != QAbstractSocket::ConnectedState)
                continue;
            const QByteArray line = QByteArray("line ") + QByteArray::number(i) + '\n';
            socket.write(line);
            QVERIFY(socket.waitForBytesWritten(5000));
            while (!socket.canReadLine())
                QVERIFY(socket.waitForReadyRead(5000));
            QCOMPARE(socket.readLine(), line);
        }
        QTRY_COMPARE(loop.server->closed.load(), closedByUs);
        sockets.clear();
        QTRY_COMPARE(loop.server->closed.load(), clients);
    }

    // Timers fire on time and as often as asked, a stopped one never, and one stopped from its own handler stays
    // stopped; queued calls run; quit ends the loop.
    void timersAndQueuedCalls()
    {
        std::atomic<int> single{0}, repeats{0}, killed{0}, queued{0};
        std::atomic<qint64> singleAfterMs{-1};
        auto context = std::make_shared<std::unique_ptr<QObject>>();
        LoopThread loop([&, context] {
            *context = std::make_unique<QObject>();
            QObject* owner = context->get();
            auto* clock = new QElapsedTimer;
            clock->start();
            QTimer::singleShot(40, owner, [&, clock] {
                singleAfterMs = clock->elapsed();
                ++single;
                delete clock;
            });
            auto* repeating = new QTimer(owner);
            QObject::connect(repeating, &QTimer::timeout, owner, [&, repeating] {
                if (++repeats == 5)
                    repeating->stop();
            });
            repeating->start(5);
            auto* stopped = new QTimer(owner);
            QObject::connect(stopped, &QTimer::timeout, owner, [&] { ++killed; });
            stopped->start(10);
            stopped->stop();
            QMetaObject::invokeMethod(
                owner, [&] { ++queued; }, Qt::QueuedConnection);
        });
        QVERIFY(loop.valid);
        loop.Start();
        loop.port.get();
        QTRY_COMPARE(single.load(), 1);
        QVERIFY2(singleAfterMs >= 40, qPrintable(QString::number(singleAfterMs)));
        QTRY_COMPARE(repeats.load(), 5);
        QTRY_COMPARE(queued.load(), 1);
        QTest::qWait(100);
        QCOMPARE(repeats.load(), 5);
        QCOMPARE(killed.load(), 0);
        QCOMPARE(single.load(), 1);
        QMetaObject::invokeMethod(
            context->get(), [context] { context->reset(); }, Qt::BlockingQueuedConnection);
        QElapsedTimer clock;
        clock.start();
        loop.quit();
        QVERIFY(loop.wait(5000));
        QVERIFY(clock.elapsed() < 1000);
    }

    // Qt's contract, on Qt's own loop and on ours: a handler stops another timer due in the same turn and
    // starts a new one, which gets the freed id; the stopped one never fires and the new one only when due
    // (a reused id must not fire early).
    void reusedTimerIdWaitsItsTurn_data()
    {
        QTest::addColumn<bool>("epoll");
        QTest::newRow("Qt's loop") << false;
        QTest::newRow("epoll loop") << true;
    }
    void reusedTimerIdWaitsItsTurn()
    {
        QFETCH(bool, epoll);
        constexpr int kLaterMs = 500;
        // Only atomics cross threads, each row its own: Qt's ordering of its events and of the thread's end is
        // invisible to the race checker, so a later row must not reuse this one's memory.
        struct Shared {
            std::atomic<int> first{0}, stopped{0}, later{0}, stoppedId{0};
            std::atomic<qint64> laterAfterMs{-1};
            std::atomic<TimerProbe*> probes[3] = {};
        };
        static Shared rows[2];
        Shared& row = rows[epoll ? 1 : 0];
        auto& first = row.first;
        auto& stopped = row.stopped;
        auto& later = row.later;
        auto& stoppedId = row.stoppedId;
        auto& laterAfterMs = row.laterAfterMs;
        auto& probes = row.probes;
        LoopThread loop(
            [&] {
                for (auto& probe : probes)
                    probe = new TimerProbe;
                TimerProbe* a = probes[0];
                TimerProbe* b = probes[1];
                TimerProbe* c = probes[2];
                auto* clock = new QElapsedTimer;
                // Both are due in the loop's first turn; the first one's handler runs first.
                a->startTimer(0);
                stoppedId = b->startTimer(0);
                a->onTimer = [&, a, b, c, clock](int id) {
                    a->killTimer(id);
                    if (++first > 1)
                        return;
                    b->killTimer(stoppedId);
                    clock->start();
                    c->startTimer(kLaterMs, Qt::PreciseTimer);
                };
                b->onTimer = [&](int) { ++stopped; };
                c->onTimer = [&, c, clock](int id) {
                    c->killTimer(id);
                    laterAfterMs = clock->elapsed();
                    ++later;
                    delete clock;
                };
            },
            epoll);
        loop.tearDown = [&] {
            for (auto& probe : probes)
                delete probe.exchange(nullptr);
        };
        QVERIFY(loop.valid);
        loop.Start();
        loop.port.get();
        QTRY_COMPARE(later.load(), 1);
        QCOMPARE(first.load(), 1);
        QCOMPARE(stopped.load(), 0);
        QVERIFY2(laterAfterMs >= kLaterMs, qPrintable(QString::number(laterAfterMs)));
    }
};

QTEST_MAIN(TestServerDispatcher)
#include "tst_serverdispatcher.moc"
