/*
 * Runs a Qt event loop on one epoll set: socket notifiers are grouped per descriptor into interest
 * masks, timers sit in a set ordered by deadline, and an eventfd lets other threads end a blocking
 * wait. Each processEvents turn first sends posted events. It then waits in epoll_wait no longer
 * than the earliest timer allows, delivers socket activations, and last fires due timers.
 * interrupt() sets a flag that is checked between deliveries, so the turn stops early. Handlers
 * may add or remove notifiers and timers mid-turn; m_pending and the timers' serials keep delivery
 * consistent when they do.
 */
#include "ServerDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Its count decides both hasPendingEvents and whether a turn may block: a nonzero count keeps
// epoll_wait from sleeping.
Q_CORE_EXPORT uint qGlobalPostedEventsCount();

namespace lxs
{
namespace
{

// Events taken from the kernel per turn; more ready sockets wait for the next turn. A handshake costs a few
// milliseconds on a busy machine: the loop's timers (log-on answers among them) come after at most this many.
constexpr int kBatch = 64;

// As with poll(): a hang-up or an error wakes the reader, an error also the writer.
constexpr uint32_t kReadEvents = EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP;
constexpr uint32_t kWriteEvents = EPOLLOUT | EPOLLERR;
// Urgent (out-of-band) data is what wakes an Exception notifier.
constexpr uint32_t kExceptionEvents = EPOLLPRI;

} // namespace

ServerDispatcher::ServerDispatcher(QObject* parent) : QAbstractEventDispatcher(parent)
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // When either descriptor is missing, the eventfd is not added and IsValid() reports the
    // dispatcher unusable.
    if (m_epoll >= 0 && m_wake >= 0) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        // ActivateSockets tells the wake descriptor from sockets by this fd.
        ev.data.fd = m_wake;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
    }
}

ServerDispatcher::~ServerDispatcher()
{
    {
        // wakeUp takes the same lock, so it either writes before the close or sees -1 and writes
        // nothing.
        std::lock_guard<std::mutex> lock(m_wakeLock);
        if (m_wake >= 0)
            close(m_wake);
        m_wake = -1;
    }
    if (m_epoll >= 0)
        close(m_epoll);
}

bool ServerDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    // Reset each turn; an interrupt raised while posted events are sent ends the turn here without
    // waiting.
    m_interrupt = false;
    emit awake();
    QCoreApplication::sendPostedEvents();
    if (m_interrupt)
        return false;
    const bool timers = !(flags & QEventLoop::X11ExcludeTimers);
    const bool sockets = !(flags & QEventLoop::ExcludeSocketNotifiers);
    // Otherwise timeoutMs stays 0 and epoll_wait only polls.
    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !m_interrupt && qGlobalPostedEventsCount() == 0;
    int timeoutMs = 0;
    if (canWait) {
        // With timers excluded the wait has no bound (-1), so only a socket or wakeUp ends it; a
        // timer due in 2.3 ms gives 3.
        timeoutMs = timers ? NextTimeoutMs() : -1;
        emit aboutToBlock();
    }
    bool handled = ActivateSockets(timeoutMs, sockets);
    if (timers && !m_interrupt)
        handled = FireTimers() || handled;
    return handled;
}

bool ServerDispatcher::ActivateSockets(int timeoutMs, bool sockets)
{
    epoll_event events[kBatch];
    int n = epoll_wait(m_epoll, events, kBatch, timeoutMs);
    if (n < 0 && errno != EINTR)
        qWarning("ServerDispatcher: epoll_wait failed (%d)", errno);
    // A wait that could sleep is followed by awake().
    if (timeoutMs != 0)
        emit awake();
    m_pending.clear();
    for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        const uint32_t got = events[i].events;
        if (fd == m_wake) {
            eventfd_t drained = 0;
            // Reading resets the eventfd counter, so several wakeUp calls collapse into one wake
            // and the next wait can sleep again.
            eventfd_read(m_wake, &drained);
            continue;
        }
        // With socket notifiers excluded, ready sockets are left for a later turn; the eventfd is
        // still drained.
        if (!sockets)
            continue;
        auto it = m_watches.find(fd);
        if (it == m_watches.end())
            continue;
        // One event can queue up to three notifiers; EPOLLERR alone queues both the read and the
        // write notifier.
        if (it->second.read && (got & kReadEvents))
            m_pending.emplace_back(it->second.read, fd);
        if (it->second.write && (got & kWriteEvents))
            m_pending.emplace_back(it->second.write, fd);
        if (it->second.exception && (got & kExceptionEvents))
            m_pending.emplace_back(it->second.exception, fd);
    }
    bool handled = false;
    // Indexed: a handler may take later notifiers off the list (they are nulled, not erased).
    for (size_t i = 0; i < m_pending.size() && !m_interrupt; ++i) {
        QSocketNotifier* notifier = m_pending[i].first;
        if (!notifier)
            continue;
        m_pending[i].first = nullptr;
        QEvent event(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &event);
        handled = true;
    }
    m_pending.clear();
    return handled;
}

bool ServerDispatcher::hasPendingEvents()
{
    return qGlobalPostedEventsCount() > 0;
}

void ServerDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    // All three notifier types of one descriptor share one Watch entry and one epoll registration.
    const int fd = int(notifier->socket());
    Watch& watch = m_watches[fd];
    switch (notifier->type()) {
    case QSocketNotifier::Read:
        watch.read = notifier;
        break;
    case QSocketNotifier::Write:
        watch.write = notifier;
        break;
    case QSocketNotifier::Exception:
        watch.exception = notifier;
        break;
    }
    UpdateWatch(fd);
}

void ServerDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    const int fd = int(notifier->socket());
    auto it = m_watches.find(fd);
    if (it != m_watches.end()) {
        Watch& watch = it->second;
        if (watch.read == notifier)
            watch.read = nullptr;
        if (watch.write == notifier)
            watch.write = nullptr;
        if (watch.exception == notifier)
            watch.exception = nullptr;
        UpdateWatch(fd);
    }
    // A notifier removed while a turn delivers is not sent an activation later in the same turn.
    for (auto& pending : m_pending)
        if (pending.first == notifier)
            pending.first = nullptr;
}

void ServerDispatcher::UpdateWatch(int fd)
{
    auto it = m_watches.find(fd);
    if (it == m_watches.end())
        return;
    const Watch& watch = it->second;
    const uint32_t wanted =
        (watch.read ? EPOLLIN | EPOLLRDHUP : 0u) | (watch.write ? EPOLLOUT : 0u) | (watch.exception ? EPOLLPRI : 0u);
    if (!wanted) {
        // The descriptor may already be closed: the kernel then dropped it from the set itself.
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        m_watches.erase(it);
        return;
    }
    epoll_event ev{};
    ev.events = wanted;
    ev.data.fd = fd;
    // MOD fails with ENOENT for the first notifier on a descriptor, which is then added.
    if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &ev) != 0 && errno == ENOENT)
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
}

void ServerDispatcher::Schedule(int timerId, Timer& timer, Clock::time_point from)
{
    // The set is keyed on (deadline, id), so the old entry must go before the deadline changes;
    // erasing an absent pair does nothing.
    m_due.erase({timer.deadline, timerId});
    timer.deadline = from + std::chrono::milliseconds(timer.interval);
    m_due.emplace(timer.deadline, timerId);
}

void ServerDispatcher::registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject* object)
{
    Timer& timer = m_timers[timerId];
    // Negative intervals become 0; a zero-interval timer is due on every turn.
    timer.interval = std::max(0, interval);
    timer.type = timerType;
    timer.object = object;
    timer.serial = ++m_nextSerial;
    Schedule(timerId, timer, Clock::now());
    m_timersOf[object].push_back(timerId);
}

bool ServerDispatcher::unregisterTimer(int timerId)
{
    auto it = m_timers.find(timerId);
    if (it == m_timers.end())
        return false;
    m_due.erase({it->second.deadline, timerId});
    auto owner = m_timersOf.find(it->second.object);
    if (owner != m_timersOf.end()) {
        auto& ids = owner->second;
        ids.erase(std::remove(ids.begin(), ids.end(), timerId), ids.end());
        if (ids.empty())
            m_timersOf.erase(owner);
    }
    m_timers.erase(it);
    return true;
}

bool ServerDispatcher::unregisterTimers(QObject* object)
{
    auto owner = m_timersOf.find(object);
    if (owner == m_timersOf.end())
        return false;
    // Copied because unregisterTimer edits this vector and may erase its entry.
    const std::vector<int> ids = owner->second;
    for (int id : ids)
        unregisterTimer(id);
    return true;
}

QList<QAbstractEventDispatcher::TimerInfo> ServerDispatcher::registeredTimers(QObject* object) const
{
    QList<TimerInfo> out;
    auto owner = m_timersOf.find(object);
    if (owner == m_timersOf.end())
        return out;
    for (int id : owner->second) {
        // at() relies on m_timersOf and m_timers being kept in step by register and unregister.
        const Timer& timer = m_timers.at(id);
        out.append(TimerInfo(id, timer.interval, timer.type));
    }
    return out;
}

int ServerDispatcher::remainingTime(int timerId)
{
    auto it = m_timers.find(timerId);
    if (it == m_timers.end())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(it->second.deadline - Clock::now()).count();
    // An overdue timer reports 0, not a negative value.
    return int(std::max<qint64>(0, left));
}

int ServerDispatcher::NextTimeoutMs() const
{
    if (m_due.empty())
        return -1;
    const auto left = m_due.begin()->first - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounded up: waking a little early would only turn the loop once more for nothing.
    return int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool ServerDispatcher::FireTimers()
{
    const Clock::time_point now = Clock::now();
    std::vector<std::pair<int, quint64>> fired;
    // Due ids are gathered first because sending timer events reschedules and removes entries of
    // m_due.
    for (auto it = m_due.begin(); it != m_due.end() && it->first <= now; ++it)
        fired.emplace_back(it->second, m_timers.at(it->second).serial);
    // Each due timer fires once per turn; one a handler stopped meanwhile does not, nor one started
    // meanwhile under a freed id.
    for (const auto& [id, serial] : fired) {
        if (m_interrupt)
            break;
        auto it = m_timers.find(id);
        // firing skips a timer whose own handler runs a nested loop, so it does not fire inside
        // itself.
        if (it == m_timers.end() || it->second.serial != serial || it->second.firing)
            continue;
        Timer& timer = it->second;
        // A timer far behind starts over from now instead of firing to catch up.
        Schedule(id, timer, timer.deadline + std::chrono::milliseconds(timer.interval) < now ? now : timer.deadline);
        timer.firing = true;
        QObject* object = timer.object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        // Looked up again because the handler may have stopped the timer, or reused its id for a
        // new one.
        auto again = m_timers.find(id);
        if (again != m_timers.end() && again->second.serial == serial)
            again->second.firing = false;
    }
    // True when any timer was due, even if all were skipped.
    return !fired.empty();
}

void ServerDispatcher::wakeUp()
{
    std::lock_guard<std::mutex> lock(m_wakeLock);
    // Adding 1 to the counter makes the eventfd readable and returns epoll_wait.
    if (m_wake >= 0)
        eventfd_write(m_wake, 1);
}

void ServerDispatcher::interrupt()
{
    // Set before the wake so the woken loop sees the flag.
    m_interrupt = true;
    wakeUp();
}

} // namespace lxs
