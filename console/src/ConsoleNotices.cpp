/*
 * A panel of timed notices, each line with its own button that removes it. The panel shows itself
 * when a line is added and hides once the last is dismissed. Lines keep a function rather than a
 * fixed text, so a language change rebuilds each text and the time in front of it. At most kLimit
 * lines stay, the oldest going first.
 */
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
// QT_TRANSLATE_NOOP marks the key for the translation tools in the "QObject" context, the same
// context QObject::tr looks it up in at run time.
constexpr char kReadKey[] = QT_TRANSLATE_NOOP("QObject", "K6950_NoticeRead");

// One line: its time, its text and the button that marks it read. A language change reaches every widget, so each
// line makes its own texts again.
class NoticeLine : public QWidget
{
public:
    NoticeLine(ConsoleNotices::Text text, bool failure, const QDateTime& when, QWidget* parent)
        : QWidget(parent), m_text(std::move(text)), m_when(when)
    {
        setObjectName(QStringLiteral("ConsoleNoticeLine"));
        // The dynamic properties "failure" and "error" are there for style sheet selectors.
        setProperty("failure", failure);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("ConsoleNoticeText"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_label->setProperty("error", failure);
        m_read = new QPushButton(this);
        m_read->setObjectName(QStringLiteral("ConsoleNoticeRead"));
        row->addWidget(m_label, 1);
        row->addWidget(m_read, 0, Qt::AlignTop);
        Retranslate();
    }

    QPushButton* ReadButton() const { return m_read; }
    QString Shown() const { return m_label->text(); }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            Retranslate();
        QWidget::changeEvent(event);
    }

private:
    void Retranslate()
    {
        // A line added with a plain string keeps that string in every language; only a Text
        // function yields a new text.
        m_label->setText(QStringLiteral("%1  %2").arg(INFRA::LtrRun(m_when.toString(ConsoleNotices::kTimeFormat)),
                                                      m_text ? m_text() : QString()));
        m_read->setText(QObject::tr(kReadKey));
    }

    ConsoleNotices::Text m_text;
    QDateTime m_when;
    QLabel* m_label = nullptr;
    QPushButton* m_read = nullptr;
};
} // namespace

ConsoleNotices::ConsoleNotices(QWidget* parent) : QWidget(parent), m_lines(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ConsoleNotices"));
    // Needed for a style sheet background to paint on a plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    m_lines->setContentsMargins(8, 4, 8, 4);
    m_lines->setSpacing(2);
    hide();
}

void ConsoleNotices::Add(const QString& text, bool failure, const QDateTime& when)
{
    Add([text] { return text; }, failure, when);
}

void ConsoleNotices::Add(Text text, bool failure, const QDateTime& when)
{
    // Deleting a widget takes it out of the layout, so each pass drops the oldest line until there
    // is room for one more.
    while (m_lines->count() >= kLimit)
        delete m_lines->itemAt(0)->widget();
    auto* line = new NoticeLine(std::move(text), failure, when, this);
    connect(line->ReadButton(), &QPushButton::clicked, line, [this, line] {
        // The button is still in its clicked signal: its line goes once the signal is over.
        line->hide();
        m_lines->removeWidget(line);
        line->deleteLater();
        // The panel hides along with its last line.
        setVisible(m_lines->count() > 0);
    });
    m_lines->addWidget(line);
    show();
}

QStringList ConsoleNotices::Lines() const
{
    QStringList lines;
    // The static_cast holds because Add puts only NoticeLine widgets in this layout. Lines come
    // top to bottom, oldest first.
    for (int i = 0; i < m_lines->count(); ++i)
        if (auto* line = static_cast<NoticeLine*>(m_lines->itemAt(i)->widget()))
            lines << line->Shown();
    return lines;
}
