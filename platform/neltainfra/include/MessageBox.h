#pragma once

#include "FrameLessDialog.h"

#include <QList>
#include <QString>

class QLabel;

namespace INFRA
{

// A modal question or notice in the family's frameless look. Buttons and answers use the same
// numbers as QMessageBox: Ok 0x400, Yes 0x4000, No 0x10000, Cancel 0x400000 (Yes | No = 0x14000).
// Closing the box or pressing Escape answers No.
//
// Tests: queue answers with PushTestAnswer; while answers are queued no box is shown, each call
// takes the next answer and is recorded in TestHistory().
class MessageBox : public FrameLessDialog
{
    Q_OBJECT
public:
    enum Button {
        Ok = 0x400,
        Yes = 0x4000,
        No = 0x10000,
        Cancel = 0x400000,
    };
    enum Kind {
        KindInformation = 0,
        KindWarning = 1,
    };

    struct Record {
        int kind = KindInformation;
        QString title;
        QString text;
        int buttons = Ok;
        int answer = No;
    };

    MessageBox(int kind, const QString& title, const QString& text, int buttons, QWidget* parent = nullptr);
    ~MessageBox() override;

    static int Warning(QWidget* parent, const QString& title, const QString& text, int buttons = Ok);
    static int Information(QWidget* parent, const QString& title, const QString& text, int buttons = Ok);

    // The answer after exec(): the pressed button, No when the box was closed.
    int Answer() const;
    QString Text() const;
    // The button for one of the Button values, or null when the box has none.
    QPushButton* ButtonFor(int button) const;

    static void PushTestAnswer(int answer);
    static void ClearTestAnswers();
    static QList<Record> TestHistory();
    static void ClearTestHistory();

protected:
    void OnCancel() override;

private:
    static int Show(int kind, QWidget* parent, const QString& title, const QString& text, int buttons);
    void OnButton(int button);

    QLabel* m_textLabel = nullptr;
    QList<QPair<int, QPushButton*>> m_buttons;
    int m_answer = No;
};

} // namespace INFRA
