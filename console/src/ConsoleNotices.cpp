#include "ConsoleNotices.h"

#include "LtrRun.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace
{
constexpr char kReadKey[] = QT_TRANSLATE_NOOP("QObject", "K6950_NoticeRead");
} // namespace

ConsoleNotices::ConsoleNotices(QWidget* parent) : QWidget(parent), m_lines(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ConsoleNotices"));
    setAttribute(Qt::WA_StyledBackground);
    m_lines->setContentsMargins(8, 4, 8, 4);
    m_lines->setSpacing(2);
    hide();
}

void ConsoleNotices::Add(const QString& text, bool failure, const QDateTime& when)
{
    while (m_lines->count() >= kLimit)
        delete m_lines->itemAt(0)->widget();
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("ConsoleNoticeLine"));
    line->setProperty("failure", failure);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("%1  %2").arg(INFRA::LtrRun(when.toString(kTimeFormat)), text), line);
    label->setObjectName(QStringLiteral("ConsoleNoticeText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setProperty("error", failure);
    auto* read = new QPushButton(QObject::tr(kReadKey), line);
    read->setObjectName(QStringLiteral("ConsoleNoticeRead"));
    connect(read, &QPushButton::clicked, line, [this, line] {
        // The button is still in its clicked signal: its line goes once the signal is over.
        line->hide();
        m_lines->removeWidget(line);
        line->deleteLater();
        setVisible(m_lines->count() > 0);
    });
    row->addWidget(label, 1);
    row->addWidget(read, 0, Qt::AlignTop);
    m_lines->addWidget(line);
    show();
}

QStringList ConsoleNotices::Lines() const
{
    QStringList lines;
    for (int i = 0; i < m_lines->count(); ++i)
        if (QWidget* line = m_lines->itemAt(i)->widget())
            lines << line->findChild<QLabel*>(QStringLiteral("ConsoleNoticeText"))->text();
    return lines;
}

void ConsoleNotices::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void ConsoleNotices::Retranslate()
{
    for (QPushButton* read : findChildren<QPushButton*>(QStringLiteral("ConsoleNoticeRead")))
        read->setText(QObject::tr(kReadKey));
}
