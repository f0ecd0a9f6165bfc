/*
 * Ties a line edit to a label that tells why its value was refused. Take runs the check on the
 * field; on a refusal it shows the reason and puts the value in force back into the field. The
 * note goes once the user types a value the check accepts, and its text follows language changes.
 */
#include "RefusedValueNote.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

RefusedValueNote::RefusedValueNote(QLineEdit* field, QLabel* note, Check check)
    : QObject(field), m_field(field), m_note(note), m_check(std::move(check))
{
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setProperty("error", true);
    m_note->hide();
    m_note->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, &RefusedValueNote::OnEdited);
}

quint16 RefusedValueNote::Port(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    // " 8080 " gives 8080, while "0", "70000" or non-numeric text give 0, which PortRefused treats
    // as refused.
    return ok && value >= 1 && value <= 65535 ? quint16(value) : 0;
}

RefusedValueNote::Reason RefusedValueNote::PortRefused(const QString& text)
{
    if (Port(text))
        return Reason();
    // A function, not a text, so the eventFilter can translate the note again.
    return [] { return QObject::tr("K7105_PortOutOfRange"); };
}

bool RefusedValueNote::Take(const QString& inForce)
{
    Reason reason = m_check ? m_check(m_field->text()) : Reason();
    if (!reason) {
        Clear();
        return true;
    }
    m_reason = std::move(reason);
    m_note->setText(m_reason());
    m_note->show();
    m_field->setText(inForce);
    return false;
}

void RefusedValueNote::Clear()
{
    m_reason = nullptr;
    m_note->clear();
    m_note->hide();
}

void RefusedValueNote::OnEdited(const QString& text)
{
    // Checks only while a note shows; an accepted edit clears it at once.
    if (m_reason && m_check && !m_check(text))
        Clear();
}

bool RefusedValueNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_note && event->type() == QEvent::LanguageChange && m_reason)
        m_note->setText(m_reason());
    return QObject::eventFilter(watched, event);
}
