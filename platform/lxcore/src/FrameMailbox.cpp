/*
 * Guards one pending picture and the receiver's state with a single mutex. Post queues at most one
 * custom event until Take runs on the GUI thread, and Done, Detach and SetVisible call the wake
 * callback only after unlocking, so the callback can call Ready without blocking on the same
 * non-recursive mutex.
 */
#include "FrameMailbox.h"

#include <QCoreApplication>
#include <QEvent>

namespace lxcore
{

int FrameMailbox::EventType()
{
    // Registered once, on the first call, so every mailbox posts the same event type.
    static const int type = QEvent::registerEventType();
    return type;
}

bool FrameMailbox::Post(QImage image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_receiver)
        return false;
    const bool replaced = !m_pending.isNull();
    m_pending = std::move(image);
    m_unpainted = true;
    // While an event is already queued, a new picture only replaces the pending one; Take clears
    // the flag so the next Post queues an event again.
    if (!m_notified) {
        m_notified = true;
        QCoreApplication::postEvent(m_receiver, new QEvent(static_cast<QEvent::Type>(EventType())));
    }
    return !replaced;
}

QImage FrameMailbox::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notified = false;
    QImage out;
    out.swap(m_pending);
    return out;
}

void FrameMailbox::Done(bool painted)
{
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (painted)
            this->painted.fetch_add(1, std::memory_order_relaxed);
        // A picture posted after the one painted is still waiting.
        m_unpainted = !m_pending.isNull();
        wake = m_wake;
    }
    if (wake)
        wake();
}

void FrameMailbox::Detach()
{
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receiver = nullptr;
        m_pending = QImage();
        wake = m_wake;
    }
    if (wake)
        wake();
}

void FrameMailbox::SetVisible(bool on)
{
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_visible = on;
        wake = m_wake;
    }
    if (wake)
        wake();
}

void FrameMailbox::SetWake(std::function<void()> wake)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wake = std::move(wake);
}

bool FrameMailbox::Ready() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // True when nothing awaits painting, or when the picture could never be painted: no receiver,
    // hidden, or an empty target size.
    return !m_unpainted || !m_receiver || !m_visible || m_target.isEmpty();
}

bool FrameMailbox::Visible() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receiver && m_visible && !m_target.isEmpty();
}

void FrameMailbox::SetTargetSize(QSize size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_target = size;
}

QSize FrameMailbox::TargetSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_target;
}

} // namespace lxcore
