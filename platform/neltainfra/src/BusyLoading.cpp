/*
 * A translucent overlay with a turning spinner that covers a parent widget while one operation
 * runs on the GUI thread at the next event-loop turn. When the operation is done, the overlay
 * stops its timer, hides, emits returned with the operation's int result (-1 when it could not
 * run) and deletes itself later. animate wraps a receiver's invokable int method(void*) by name,
 * and animateFunction takes any callable. A process-wide counter tells how many overlays currently
 * exist.
 */
#include "BusyLoading.h"

#include "BusySpinner.h"

#include <NeltaCore.h>

#include <QAtomicInt>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

namespace INFRA
{

namespace
{
// Raised in the constructor and lowered in the destructor, so ActiveCount includes overlays not
// yet deleted by deleteLater.
QAtomicInt g_active;
} // namespace

BusyLoading::BusyLoading(QWidget* parent, QObject* receiver, Operation operation, void* arg)
    : QWidget(parent), m_receiver(receiver), m_operation(std::move(operation)), m_arg(arg)
{
    setObjectName(QStringLiteral("BusyLoading"));
    g_active.ref();
    // Without a parent the overlay is neither shown nor animated, but the operation is still
    // scheduled and run.
    if (parent) {
        // Covers the parent and takes its clicks while the operation is pending.
        setGeometry(parent->rect());
        parent->installEventFilter(this);
        raise();
        show();
        m_timer = startTimer(80);
    }
}

BusyLoading::~BusyLoading()
{
    g_active.deref();
}

int BusyLoading::ActiveCount()
{
    return g_active.loadAcquire();
}

BusyLoading* BusyLoading::animate(QWidget* parent, QObject* receiver, const char* member, void* arg)
{
    // An empty operation makes Run log and emit returned with -1.
    if (!receiver || !member)
        return animateFunction(parent, receiver, Operation(), arg);
    QByteArray name(member);
    // Accept SLOT()/SIGNAL() strings as well as plain names.
    if (!name.isEmpty() && (name.at(0) == '1' || name.at(0) == '2'))
        name.remove(0, 1);
    // For example, "1load(void*)" from SLOT(load(void*)) loses its prefix, then its argument list
    // here, leaving "load" for invokeMethod.
    const int paren = name.indexOf('(');
    if (paren >= 0)
        name.truncate(paren);
    // Lets the wrapped call find out that the receiver was deleted before the operation ran.
    QPointer<QObject> target(receiver);
    return animateFunction(
        parent, receiver,
        [target, name](void* a) {
            int result = -1;
            if (!target || !QMetaObject::invokeMethod(target, name.constData(), Qt::DirectConnection,
                                                      Q_RETURN_ARG(int, result), Q_ARG(void*, a))) {
                NELTA_LOG(NELTA_DBG_ERROR, "no invokable int %s(void*)", name.constData());
                return -1;
            }
            return result;
        },
        arg);
}

BusyLoading* BusyLoading::animateFunction(QWidget* parent, QObject* receiver, Operation operation, void* arg)
{
    auto* overlay = new BusyLoading(parent, receiver, std::move(operation), arg);
    // Queued so the caller gets the overlay and can connect returned first. With the overlay as
    // context, the call is dropped if the overlay is deleted before then.
    QTimer::singleShot(0, overlay, [overlay] { overlay->Run(); });
    return overlay;
}

void BusyLoading::Run()
{
    int result = -1;
    if (m_operation && m_receiver) {
        // The overlay is drawn once before the operation holds the GUI thread.
        if (isVisible())
            repaint();
        result = m_operation(m_arg);
    } else {
        NELTA_LOG(NELTA_DBG_ERROR, "receiver gone, operation not run");
    }
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    hide();
    emit returned(result);
    deleteLater();
}

bool BusyLoading::eventFilter(QObject* watched, QEvent* event)
{
    // Follows the parent's resizes through the filter the constructor installed on it, so the
    // overlay keeps covering it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BusyLoading::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 90));
    // The spinner's edge is at most 48px and at most half the shorter side. For example, a 60x40
    // overlay gets min(48, 20) = 20.
    const int edge = qMin(48, qMin(width(), height()) / 2);
    PaintBusySpinner(painter, QRect(width() / 2 - edge / 2, height() / 2 - edge / 2, edge, edge), m_angle, Qt::white);
}

void BusyLoading::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return QWidget::timerEvent(event);
    // Twelve steps of 30 degrees at 80ms each make one turn in 0.96s. PaintBusySpinner brightens
    // the spoke at angle/30.
    m_angle = (m_angle + 30) % 360;
    update();
}

} // namespace INFRA
