#pragma once

#include <QAbstractEventDispatcher>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class QSocketNotifier;

namespace lxs
{

// The server thread's event loop on epoll. Qt's own loops hand every registered socket to poll() on each
// turn, so with thousands of clients online every log-on paid for all of them; here a turn costs what
// became ready. Timers sit in an ordered set, so the per-connection log-on timeouts cost log n each.
class ServerDispatcher : public QAbstractEventDispatcher
{
    Q_OBJECT
public:
    explicit ServerDispatcher(QObject* parent = nullptr);
    ~ServerDispatcher() override;

    // False when the kernel gave no epoll or event descriptor; the thread then keeps Qt's own loop.
    bool IsValid() const { return m_epoll >= 0 && m_wake >= 0; }

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    bool hasPendingEvents() override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;
    void flush() override {}

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        int interval = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        QObject* object = nullptr;
        Clock::time_point deadline;
        // Qt hands a stopped timer's id to the next one: the serial tells the registrations apart.
        quint64 serial = 0;
        bool firing = false;
    };
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
        QSocketNotifier* exception = nullptr;
    };

    void UpdateWatch(int fd);
    void Schedule(int timerId, Timer& timer, Clock::time_point from);
    // Milliseconds until the next timer is due, -1 when none is set.
    int NextTimeoutMs() const;
    bool FireTimers();
    bool ActivateSockets(int timeoutMs, bool sockets);

    int m_epoll = -1;
    // Other threads wake the loop, the last of them (QThread::exit) right before it ends: QThread orders that with
    // a lock of its own, which ThreadSanitizer cannot see in Debian's Qt; this one says the same in our code.
    std::mutex m_wakeLock;
    int m_wake = -1;
    std::atomic<bool> m_interrupt{false};
    std::unordered_map<int, Watch> m_watches;
    // Activations found by one epoll_wait and not yet delivered; a notifier going away leaves it.
    std::vector<std::pair<QSocketNotifier*, int>> m_pending;
    std::unordered_map<int, Timer> m_timers;
    std::set<std::pair<Clock::time_point, int>> m_due;
    std::unordered_map<QObject*, std::vector<int>> m_timersOf;
    quint64 m_nextSerial = 0;
};

} // namespace lxs
