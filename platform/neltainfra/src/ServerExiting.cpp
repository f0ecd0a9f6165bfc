/*
 * A small frameless window that stays on top and shows a plain-text title and a wrapped, centred
 * message above a busy spinner. timerEvent advances the spinner's angle and paintEvent draws it.
 * The timer runs only between showEvent and hideEvent, so a hidden window does no periodic
 * repainting.
 */
#include "ServerExiting.h"

#include "BusySpinner.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace INFRA
{

ServerExiting::ServerExiting(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("ServerExiting"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(360, 150);
    auto* layout = new QVBoxLayout(this);
    // The 60-pixel bottom margin keeps the labels clear of the spinner. paintEvent draws the
    // spinner 36 pixels tall, starting 52 pixels above the bottom edge.
    layout->setContentsMargins(16, 12, 16, 60);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("ServerExitingTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("ServerExitingText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_text, 1);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

ServerExiting::~ServerExiting() = default;

QString ServerExiting::Title() const
{
    return m_title->text();
}

QString ServerExiting::Text() const
{
    return m_text->text();
}

void ServerExiting::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    PaintBusySpinner(painter, QRect(width() / 2 - 18, height() - 52, 36, 36), m_angle,
                     palette().color(QPalette::WindowText));
}

void ServerExiting::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return QWidget::timerEvent(event);
    // Twelve 30-degree steps at 80 ms make one turn in about 0.96 seconds. The modulo keeps the
    // angle between 0 and 330.
    m_angle = (m_angle + 30) % 360;
    update();
}

void ServerExiting::showEvent(QShowEvent* event)
{
    // A repeated show does not start a second timer while one is running.
    if (!m_timer)
        m_timer = startTimer(80);
    QWidget::showEvent(event);
}

void ServerExiting::hideEvent(QHideEvent* event)
{
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    QWidget::hideEvent(event);
}

} // namespace INFRA
