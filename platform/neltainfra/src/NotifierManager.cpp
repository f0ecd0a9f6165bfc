/*
 * Shows short pop-up notices stacked in the bottom-right corner of the primary screen and keeps a
 * capped history. notify may be called from any thread; it is queued onto the manager's thread,
 * the application's thread when one existed at first use. There ShowNotice records the entry and
 * trims the history, and in a widget application it creates a self-closing Notice. m_notices holds
 * guarded pointers, and Restack piles the live notices upward with the newest at the bottom. Every
 * notice is also emitted as notified, even when no widget can be shown.
 */
#include "NotifierManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace INFRA
{

namespace
{

constexpr int kNoticeWidth = 320;
constexpr int kNoticeGap = 8;

// A frameless, always-on-top tool window that takes no focus and deletes itself on close. Its
// object name picks the failure style for Failure and the success style for every other type.
class Notice : public QWidget
{
public:
    Notice(const QString& title, const QString& text, int type, const QString& link, NotifierManager* manager)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(type == NotifierManager::Failure ? QStringLiteral("NotifierFailure")
                                                       : QStringLiteral("NotifierSuccess"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_StyledBackground);
        setFixedWidth(kNoticeWidth);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("NotifierTitle"));
        // Plain text keeps a title or text containing markup from being read as HTML.
        titleLabel->setTextFormat(Qt::PlainText);
        auto* textLabel = new QLabel(text, this);
        textLabel->setObjectName(QStringLiteral("NotifierText"));
        textLabel->setTextFormat(Qt::PlainText);
        textLabel->setWordWrap(true);
        layout->addWidget(titleLabel);
        layout->addWidget(textLabel);
        // A link is shown only when it is non-empty and not "#". It is escaped for both the
        // address and the label, and clicking it is forwarded to the manager's linkActivated.
        if (!link.isEmpty() && link != QLatin1String("#")) {
            auto* linkLabel = new QLabel(this);
            linkLabel->setObjectName(QStringLiteral("NotifierLink"));
            linkLabel->setTextFormat(Qt::RichText);
            linkLabel->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), link.toHtmlEscaped()));
            QObject::connect(linkLabel, &QLabel::linkActivated, manager, &NotifierManager::linkActivated);
            layout->addWidget(linkLabel);
        }
        adjustSize();
    }
};

} // namespace

NotifierManager::NotifierManager() : QObject(nullptr) {}

// Built on first call. If an application already exists, the manager moves to its thread so that
// queued notices create their widgets there.
NotifierManager* NotifierManager::instance()
{
    // Lives until the process ends; notices are closed with the application.
    static NotifierManager* manager = [] {
        auto* m = new NotifierManager();
        if (QCoreApplication::instance())
            m->moveToThread(QCoreApplication::instance()->thread());
        return m;
    }();
    return manager;
}

void NotifierManager::notify(const QString& title, const QString& text, int type, const QString& link)
{
    // Widgets may only be built on the manager's thread, so calls from elsewhere are queued as
    // copies of the arguments.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "ShowNotice", Qt::QueuedConnection, Q_ARG(QString, title), Q_ARG(QString, text),
                                  Q_ARG(int, type), Q_ARG(QString, link));
        return;
    }
    ShowNotice(title, text, type, link);
}

void NotifierManager::ShowNotice(const QString& title, const QString& text, int type, const QString& link)
{
    Notification entry;
    entry.title = title;
    entry.text = text;
    entry.type = type;
    entry.link = link;
    entry.time = QDateTime::currentDateTime();
    m_history.append(entry);
    // The oldest entries are dropped once HistoryLimit is exceeded.
    while (m_history.size() > HistoryLimit)
        m_history.removeFirst();

    // Only a QApplication can show widgets; under a core or GUI-only application the notice is
    // recorded and emitted only.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        auto* notice = new Notice(title, text, type, link, this);
        m_notices.append(notice);
        // The timer targets the notice itself, so a notice closed earlier cancels its own pending
        // close.
        QTimer::singleShot(m_displayTime, notice, &QWidget::close);
        connect(notice, &QObject::destroyed, this, [this](QObject* gone) {
            // A widget's guards are cleared only after destroyed(): drop it here, or its place stays empty.
            for (int i = m_notices.size() - 1; i >= 0; --i) {
                if (static_cast<QObject*>(m_notices.at(i).data()) == gone)
                    m_notices.removeAt(i);
            }
            Restack();
        });
        Restack();
        notice->show();
    }
    emit notified(title, text, type, link);
}

void NotifierManager::Restack()
{
    // Cleared pointers are dropped first, so only live notices take a slot.
    m_notices.removeAll(nullptr);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    int bottom = area.bottom() - kNoticeGap;
    for (int i = m_notices.size() - 1; i >= 0; --i) {
        QWidget* notice = m_notices.at(i);
        if (!notice)
            continue;
        // Every notice is at least the fixed width and 60 pixels tall.
        const QSize size = notice->sizeHint().expandedTo(QSize(kNoticeWidth, 60));
        notice->resize(size);
        notice->move(area.right() - kNoticeGap - size.width(), bottom - size.height());
        // Each older notice sits above the previous one, one gap higher. With an area bottom of
        // 1039 and a gap of 8, an 80-pixel notice starts at y 951 and the next one ends at 943.
        bottom -= size.height() + kNoticeGap;
    }
}

QList<NotifierManager::Notification> NotifierManager::History() const
{
    return m_history;
}

void NotifierManager::ClearHistory()
{
    m_history.clear();
}

void NotifierManager::SetDisplayTime(int ms)
{
    // Anything below 100 ms is raised to 100; only notices shown after the call use the new value.
    m_displayTime = qMax(100, ms);
}

int NotifierManager::GetDisplayTime() const
{
    return m_displayTime;
}

QList<QWidget*> NotifierManager::VisibleNotices() const
{
    QList<QWidget*> shown;
    // Only notices that are still alive and on screen are returned.
    for (const QPointer<QWidget>& notice : m_notices) {
        if (notice && notice->isVisible())
            shown.append(notice);
    }
    return shown;
}

} // namespace INFRA
