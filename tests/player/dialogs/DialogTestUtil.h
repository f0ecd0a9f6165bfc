#pragma once

#include "DialogTip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// Answers every DialogTip that opens while it lives with OK and keeps the texts it showed.
class NoticeCatcher : public QObject
{
public:
    NoticeCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* tip = qobject_cast<DialogTip*>(w);
                if (!tip || !tip->isVisible())
                    continue;
                m_titles << tip->findChild<QLabel*>("labelTittle")->text();
                m_texts << tip->findChild<QLabel*>("labelTip")->text();
                tip->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            }
        });
        m_timer.start(5);
    }

    QStringList m_titles;
    QStringList m_texts;

private:
    QTimer m_timer;
};

inline QAbstractButton* BoxButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>("buttonBox")->button(which);
}

// Runs dialog->exec() and does `act` once its loop runs; the result of exec().
inline int ExecWith(QDialog* dialog, const std::function<void()>& act)
{
    QTimer::singleShot(0, dialog, act);
    return dialog->exec();
}
