#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <mutex>

namespace lxcore
{

// Hands decoded pictures from a player thread to the widget that paints them. It holds at most one
// picture not yet shown; a newer one replaces it, so a slow painter costs dropped pictures, not memory.
class FrameMailbox
{
public:
    static int EventType();

    explicit FrameMailbox(QObject* receiver) : m_receiver(receiver) {}

    // Player thread. Returns false when an unshown picture was replaced.
    bool Post(QImage image);
    // GUI thread, on the posted event.
    QImage Take();
    // GUI thread, before the receiver goes away.
    void Detach();

    void SetTargetSize(QSize size);
    QSize TargetSize() const;

    std::atomic<uint64_t> painted{0};

private:
    mutable std::mutex m_mutex;
    QObject* m_receiver;
    QImage m_pending;
    bool m_notified = false;
    QSize m_target;
};

} // namespace lxcore
