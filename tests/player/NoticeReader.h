#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTimer>

// Reads every modal notice as an operator would, keeps its texts, and closes it with the given answer.
class NoticeReader : public QObject
{
public:
    explicit NoticeReader(int answer)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this, answer] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QStringList texts;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            notices << texts.join(QLatin1Char('\n'));
            dialog->done(answer);
        });
    }
    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }

    QStringList notices;

private:
    QTimer m_timer;
};
