/*
 * Runs work once a window has first painted. AfterFirstPaint either hands work straight to
 * RunLater (window hidden, without a native handle, or already exposed) or leaves it with an
 * ExposeWatch, an event filter on the window's handle that waits for the first real exposure, then
 * removes and deletes itself. Both paths end in a zero-delay single shot bound to the window, so
 * work runs after the paint done inside the expose handling, and is dropped if the window goes
 * first.
 */
#include "ConsoleFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace
{

// Called at the next turn of the event loop after the paint.
void RunAfterPaint(const std::function<void()>& work, bool shown)
{
    const QByteArray mark = qgetenv("NELTA_STARTUP_MARK");
    if (shown && !mark.isEmpty()) {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
    }
    // Only a shown window can end the program here; a window that starts in the tray always runs
    // work, whatever the mark holds.
    if (shown && mark == "exit")
        QCoreApplication::exit(0);
    else
        work();
}

void RunLater(QWidget* window, std::function<void()> work, bool shown)
{
    QTimer::singleShot(0, window, [work = std::move(work), shown] { RunAfterPaint(work, shown); });
}

// Widgets paint a window as it is exposed, within the handling of that expose.
class ExposeWatch : public QObject
{
public:
    ExposeWatch(QWidget* window, std::function<void()> work)
        : QObject(window), m_window(window), m_work(std::move(work))
    {
        m_window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An expose event also arrives when a window stops being exposed, so only one with
        // isExposed true counts as the first paint.
        if (event->type() == QEvent::Expose && m_work && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            RunLater(m_window, std::move(m_work), true);
            m_work = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_work;
};

} // namespace

void AfterFirstPaint(QWidget* window, std::function<void()> work)
{
    if (!window || !work)
        return;
    QWindow* handle = window->windowHandle();
    // A window with a handle that is not yet exposed is the one case that waits; the other three
    // run at the next turn, and shown is false only for the hidden window.
    if (!window->isVisible() || !handle || handle->isExposed()) {
        RunLater(window, std::move(work), window->isVisible());
        return;
    }
    new ExposeWatch(window, std::move(work));
}

void UseRasterWindows()
{
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
}
