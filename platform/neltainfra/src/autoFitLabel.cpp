/*
 * A QLabel that keeps the full text and shows an elided copy that fits its current width. Refit
 * redoes the copy whenever the text, the mode or the size changes. text() returns the full text
 * and ShownText() the displayed one. The full text becomes the tooltip only while it is shortened.
 */
#include "autoFitLabel.h"

autoFitLabel::autoFitLabel(QWidget* parent) : QLabel(parent) {}

autoFitLabel::~autoFitLabel() = default;

void autoFitLabel::setText(const QString& text)
{
    m_fullText = text;
    Refit();
}

QString autoFitLabel::text() const
{
    return m_fullText;
}

QString autoFitLabel::ShownText() const
{
    return QLabel::text();
}

void autoFitLabel::SetElidedMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    Refit();
}

Qt::TextElideMode autoFitLabel::ElidedMode() const
{
    return m_mode;
}

QSize autoFitLabel::minimumSizeHint() const
{
    // The label may shrink below its text; it shortens the text instead.
    QSize hint = QLabel::minimumSizeHint();
    if (m_mode != Qt::ElideNone)
        hint.setWidth(qMin(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("..."))));
    return hint;
}

void autoFitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Refit();
}

void autoFitLabel::Refit()
{
    const QString shown = m_mode == Qt::ElideNone
                              ? m_fullText
                              : fontMetrics().elidedText(m_fullText, m_mode, qMax(0, contentsRect().width()));
    if (QLabel::text() != shown)
        QLabel::setText(shown);
    // The tooltip is cleared once the whole text fits.
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
