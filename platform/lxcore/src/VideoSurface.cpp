/*
 * Shows a player's pictures in a child widget sized to its host. A picture handed to the shared
 * FrameMailbox arrives as its event; the surface takes the image and repaints, and tells
 * Done(true) after painting a new picture. Host resizes reach it through an event filter, which
 * resizes the surface and gives the mailbox the new target size. Show and hide events tell the
 * mailbox whether the surface is visible.
 */
#include "VideoSurface.h"

#include <QEvent>
#include <QPainter>

namespace lxcore
{

VideoSurface::VideoSurface(QWidget* host) : QWidget(host), m_mailbox(std::make_shared<FrameMailbox>(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    if (host)
        host->installEventFilter(this);
    FollowHost();
    show();
    m_mailbox->SetVisible(isVisible());
}

VideoSurface::~VideoSurface()
{
    // The mailbox is shared through Mailbox() and may outlive this widget, so it is cut off from
    // it here.
    m_mailbox->Detach();
}

void VideoSurface::SetHost(QWidget* host)
{
    if (host == parentWidget())
        return;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(host);
    if (host)
        host->installEventFilter(this);
    FollowHost();
    show();
    m_mailbox->SetVisible(isVisible());
}

void VideoSurface::SetBackground(const QColor& color)
{
    m_background = color;
    update();
}

void VideoSurface::Clear()
{
    // Taking the pending image empties the mailbox, so a picture already handed over is not shown
    // after the clear.
    m_mailbox->Take();
    m_image = QImage();
    m_fresh = false;
    m_mailbox->Done(false);
    // With no picture nothing is painted here, so what lies below must be painted again.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

void VideoSurface::FollowHost()
{
    if (QWidget* host = parentWidget())
        setGeometry(host->rect());
    m_mailbox->SetTargetSize(size());
}

bool VideoSurface::event(QEvent* e)
{
    if (e->type() == FrameMailbox::EventType()) {
        QImage image = m_mailbox->Take();
        if (!image.isNull()) {
            m_image = std::move(image);
            m_fresh = true;
            // With a picture the surface paints every pixel itself, so what lies below need not be painted.
            setAttribute(Qt::WA_OpaquePaintEvent, true);
            update();
        }
        // The event is consumed even when the mailbox was empty, as after Clear took the image
        // first.
        return true;
    }
    return QWidget::event(e);
}

bool VideoSurface::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        FollowHost();
    return QWidget::eventFilter(watched, e);
}

void VideoSurface::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    QRect target(QPoint(0, 0), m_image.size());
    // Example: a 640×360 image in an 800×600 surface lands at (80,120). Bars 120 high above and
    // below and 80 wide at each side are filled with the background.
    target.moveCenter(rect().center());
    if (!target.contains(rect())) {
        QRegion bars = QRegion(rect()).subtracted(QRegion(target));
        for (const QRect& r : bars)
            p.fillRect(r, m_background);
    }
    p.drawImage(target.topLeft(), m_image);
    p.end();
    // Done(true) is told once per picture, on its first paint; repaints for resizes or exposure do
    // not repeat it.
    if (m_fresh) {
        m_fresh = false;
        m_mailbox->Done(true);
    }
    // The hook runs on every paint that has a picture, repaints included.
    if (m_drawn)
        m_drawn();
}

void VideoSurface::showEvent(QShowEvent*)
{
    m_mailbox->SetVisible(true);
}

void VideoSurface::hideEvent(QHideEvent*)
{
    m_mailbox->SetVisible(false);
}

} // namespace lxcore
