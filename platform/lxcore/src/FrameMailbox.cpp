#include "FrameMailbox.h"

#include <QCoreApplication>
#include <QEvent>

namespace lxcore
{

int FrameMailbox::EventType()
{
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

void FrameMailbox::Detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receiver = nullptr;
    m_pending = QImage();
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
