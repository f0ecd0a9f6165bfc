/*
 * A message window on FrameLessDialog offering any of Yes, No, Ok and Cancel as bit flags. Warning
 * and Information go through Show. Show first takes a queued test answer, recording the call
 * instead of showing anything, and otherwise runs the box until a choice is made. The chosen
 * button is kept in m_answer apart from the dialog's accept/reject result, so callers can tell Yes
 * from Ok or No from Cancel. A mutex guards the test queue and history, which live in one
 * function-local static.
 */
#include "MessageBox.h"

#include "InfraText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QQueue>
#include <QStyle>
#include <QVBoxLayout>

namespace INFRA
{

namespace
{

struct TestSeam {
    QMutex lock;
    QQueue<int> answers;
    QList<MessageBox::Record> history;
};

TestSeam& Seam()
{
    static TestSeam seam;
    return seam;
}

} // namespace

// Only the close button is requested, so the minimise and maximise buttons stay hidden.
MessageBox::MessageBox(int kind, const QString& title, const QString& text, int buttons, QWidget* parent)
    : FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("NeltaMessageBox"));
    SetTitle(title);
    setMinimumWidth(320);

    QWidget* main = GetMainWidget();
    auto* layout = new QVBoxLayout(main);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    auto* body = new QHBoxLayout();
    auto* icon = new QLabel(main);
    icon->setObjectName(QStringLiteral("MessageBoxIcon"));
    const QStyle::StandardPixmap pixmap =
        kind == KindWarning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    icon->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    m_textLabel = new QLabel(text, main);
    m_textLabel->setObjectName(QStringLiteral("MessageBoxText"));
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(true);
    body->addWidget(icon);
    body->addWidget(m_textLabel, 1);
    layout->addLayout(body, 1);

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    struct Choice {
        int button;
        const char* key;
        const char* name;
    };
    // Buttons are created in this fixed order whatever the order of bits in buttons.
    static const Choice choices[] = {
        {Yes, "K9001_Yes", "MessageBoxYes"},
        {No, "K9002_No", "MessageBoxNo"},
        {Ok, "K9003_Ok", "MessageBoxOk"},
        {Cancel, "K9004_Cancel", "MessageBoxCancel"},
    };
    // With none of the four known bits set, the box shows Ok alone. This guarantees m_buttons is
    // not empty when first() is used below.
    if (!(buttons & (Yes | No | Ok | Cancel)))
        buttons = Ok;
    for (const Choice& choice : choices) {
        if (!(buttons & choice.button))
            continue;
        auto* button = new QPushButton(InfraTr(choice.key), main);
        button->setObjectName(QLatin1String(choice.name));
        const int value = choice.button;
        connect(button, &QPushButton::clicked, this, [this, value] { OnButton(value); });
        row->addWidget(button);
        m_buttons.append(qMakePair(value, button));
    }
    // The first created button becomes the default and takes focus: for Yes|No that is Yes.
    m_buttons.first().second->setDefault(true);
    m_buttons.first().second->setFocus();
    layout->addLayout(row);
}

MessageBox::~MessageBox() = default;

int MessageBox::Warning(QWidget* parent, const QString& title, const QString& text, int buttons)
{
    return Show(KindWarning, parent, title, text, buttons);
}

int MessageBox::Information(QWidget* parent, const QString& title, const QString& text, int buttons)
{
    return Show(KindInformation, parent, title, text, buttons);
}

int MessageBox::Show(int kind, QWidget* parent, const QString& title, const QString& text, int buttons)
{
    {
        TestSeam& seam = Seam();
        QMutexLocker locker(&seam.lock);
        if (!seam.answers.isEmpty()) {
            Record record;
            record.kind = kind;
            record.title = title;
            record.text = text;
            record.buttons = buttons;
            record.answer = seam.answers.dequeue();
            seam.history.append(record);
            return record.answer;
        }
    }
    MessageBox box(kind, title, text, buttons, parent);
    // With a parent the box blocks only that window; with no parent it blocks the whole
    // application.
    box.exec(parent ? ShowWindowModal : ShowApplicationModal);
    return box.Answer();
}

int MessageBox::Answer() const
{
    return m_answer;
}

QString MessageBox::Text() const
{
    return m_textLabel->text();
}

QPushButton* MessageBox::ButtonFor(int button) const
{
    for (const auto& pair : m_buttons) {
        if (pair.first == button)
            return pair.second;
    }
    return nullptr;
}

// Yes and Ok accept; No and Cancel reject.
void MessageBox::OnButton(int button)
{
    m_answer = button;
    done(button == Yes || button == Ok ? 1 : 0);
}

void MessageBox::OnCancel()
{
    // Escape and the close button: never taken as consent.
    m_answer = No;
    reject();
}

void MessageBox::PushTestAnswer(int answer)
{
    QMutexLocker locker(&Seam().lock);
    Seam().answers.enqueue(answer);
}

// Leaves the recorded history; ClearTestHistory clears that.
void MessageBox::ClearTestAnswers()
{
    QMutexLocker locker(&Seam().lock);
    Seam().answers.clear();
}

QList<MessageBox::Record> MessageBox::TestHistory()
{
    QMutexLocker locker(&Seam().lock);
    return Seam().history;
}

void MessageBox::ClearTestHistory()
{
    QMutexLocker locker(&Seam().lock);
    Seam().history.clear();
}

} // namespace INFRA
