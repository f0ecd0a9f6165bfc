#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace INFRA
{

// Short-lived notices ("toasts") in the corner of the screen. Safe to call from any thread: a call
// off the GUI thread is carried over to it. The last notifications are kept for inspection.
class NotifierManager : public QObject
{
    Q_OBJECT
public:
    enum Type {
        Success = 0,
        Failure = 1,
    };

    struct Notification {
        QString title;
        QString text;
        int type = Success;
        QString link;
        QDateTime time;
    };

    static NotifierManager* instance();

    // link: an address offered on the notice; empty or "#" shows none.
    void notify(const QString& title, const QString& text, int type = Success, const QString& link = QString());

    // Newest last; at most HistoryLimit entries.
    QList<Notification> History() const;
    void ClearHistory();
    // How long a notice stays on screen.
    void SetDisplayTime(int ms);
    int GetDisplayTime() const;
    // Notices now on screen.
    QList<QWidget*> VisibleNotices() const;

    static constexpr int HistoryLimit = 50;

signals:
    void notified(const QString& title, const QString& text, int type, const QString& link);
    void linkActivated(const QString& link);

private:
    NotifierManager();
    Q_INVOKABLE void ShowNotice(const QString& title, const QString& text, int type, const QString& link);
    void Restack();

    QList<Notification> m_history;
    QList<QPointer<QWidget>> m_notices;
    int m_displayTime = 5000;
};

} // namespace INFRA
