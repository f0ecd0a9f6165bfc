#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <functional>
#include <mutex>

namespace lxcore
{

// Hands decoded pictures from a player thread to the widget that paints them. It holds at most one
// picture not yet shown; a newer one replaces it, so a slow painter costs dropped pictures, not memory.
// The player asks Ready() before decoding the next picture, so that it decodes none the painter would drop.
class FrameMailbox
{
public:
    static int EventType();

    explicit FrameMailbox(QObject* receiver) : m_receiver(receiver) {}

    // Player thread. Returns false when an unshown picture was replaced.
    bool Post(QImage image);
    // GUI thread, on the posted event.
    QImage Take();
    // GUI thread: the picture taken last was painted, or was thrown away unpainted.
    void Done(bool painted);
    // GUI thread, before the receiver goes away.
    void Detach();
    // GUI thread: whether the receiver is on screen.
    void SetVisible(bool on);
    // Called on the GUI thread, without the mailbox's lock, when Ready may have turned true.
    void SetWake(std::function<void()> wake);

    // The last picture posted is painted, or the receiver cannot paint one (hidden, empty, gone).
    bool Ready() const;
    bool Visible() const;

    void SetTargetSize(QSize size);
    QSize TargetSize() const;

    // Pictures painted, each counted once however often it is painted again.
    std::atomic<uint64_t> painted{0};

private:
    mutable std::mutex m_mutex;
    QObject* m_receiver;
    QImage m_pending;
    bool m_notified = false;
    bool m_unpainted = false;
    bool m_visible = true;
    QSize m_target;
    std::function<void()> m_wake;
};

} // namespace lxcore
