/*
 * A push button that keeps its full text apart from what it shows. setText, resizes, and font or
 * style changes all run Refit. Refit elides the full text to the room left beside the icon and
 * sets the full text as tool tip only when something was cut. text() returns the full text;
 * ShownText() returns what the base button paints.
 */
#include "AutoPushButton.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace
{
constexpr int kTextPadding = 16;
} // namespace

AutoPushButton::AutoPushButton(QWidget* parent) : QPushButton(parent) {}

AutoPushButton::AutoPushButton(const QString& text, QWidget* parent) : QPushButton(parent)
{
    setText(text);
}

AutoPushButton::~AutoPushButton() = default;

void AutoPushButton::setText(const QString& text)
{
    m_fullText = text;
    updateGeometry();
    Refit();
}

QString AutoPushButton::text() const
{
    return m_fullText;
}

QString AutoPushButton::ShownText() const
{
    return QPushButton::text();
}

QSize AutoPushButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    // Asks for the full text's width plus padding and room for an icon with a 4px gap, never less
    // than the base hint. For example, a 100px text with a 16px icon needs 100+16+20=136.
    const int needed =
        fontMetrics().horizontalAdvance(m_fullText) + kTextPadding + (icon().isNull() ? 0 : iconSize().width() + 4);
    hint.setWidth(qMax(hint.width(), needed));
    return hint;
}

QSize AutoPushButton::minimumSizeHint() const
{
    QSize hint = QPushButton::minimumSizeHint();
    // Lets layouts squeeze the button down to about "..." plus padding, below the base hint, so
    // Refit can then elide.
    hint.setWidth(qMin(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("...")) + kTextPadding));
    return hint;
}

void AutoPushButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    Refit();
}

void AutoPushButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Refit();
}

void AutoPushButton::Refit()
{
    // On a button narrower than padding plus icon this is negative, hence the clamp to 0 on the
    // next line.
    const int room = width() - kTextPadding - (icon().isNull() ? 0 : iconSize().width() + 4);
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, qMax(0, room));
    // Resets the base text only when the elided form changed, not on every resize.
    if (QPushButton::text() != shown)
        QPushButton::setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
