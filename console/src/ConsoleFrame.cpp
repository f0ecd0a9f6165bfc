#include "ConsoleFrame.h"

#include "NotifierManager.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

ConsoleFrame::ConsoleFrame(QWidget* window, QWidget* titleBar, QPushButton* maximizeButton)
    : QObject(window), m_window(window), m_titleBar(titleBar), m_maximizeButton(maximizeButton)
{
    m_window->installEventFilter(this);
    if (m_titleBar)
        m_titleBar->installEventFilter(this);
}

ConsoleFrame::~ConsoleFrame() = default;

QSystemTrayIcon* ConsoleFrame::CreateTray(const QIcon& icon, const QString& toolTip, QAction* show, QAction* exit)
{
    m_menu = std::make_unique<QMenu>();
    m_menu->addAction(show);
    m_menu->addAction(exit);
    m_tray = new QSystemTrayIcon(m_window);
    m_tray->setIcon(icon);
    m_tray->setToolTip(toolTip);
    m_tray->setContextMenu(m_menu.get());
    m_tray->show();
    if (!QSystemTrayIcon::isSystemTrayAvailable() && m_titleBar) {
        m_titleBar->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_titleBar->addAction(show);
        m_titleBar->addAction(exit);
    }
    return m_tray;
}

void ConsoleFrame::ShowMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms)
{
    if (m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->showMessage(title, text, icon, ms);
        return;
    }
    INFRA::NotifierManager::instance()->notify(title, text,
                                               icon == QSystemTrayIcon::Critical ? INFRA::NotifierManager::Failure
                                                                                 : INFRA::NotifierManager::Success);
}

void ConsoleFrame::ToggleMaximized()
{
    if (m_maximized)
        m_window->showNormal();
    else
        m_window->showMaximized();
    m_maximized = !m_maximized;
    if (m_maximizeButton) {
        m_maximizeButton->setProperty("MaximizeState", m_maximized);
        m_maximizeButton->style()->unpolish(m_maximizeButton);
        m_maximizeButton->style()->polish(m_maximizeButton);
        m_maximizeButton->update();
    }
}

bool ConsoleFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleBar && m_maximizeButton && event->type() == QEvent::MouseButtonDblClick) {
        ToggleMaximized();
        return true;
    }
    if (watched != m_window)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragOffset = mouse->globalPos() - m_window->pos();
        m_dragging = true;
        return true;
    case QEvent::MouseMove:
        if (m_dragging && mouse->buttons() == Qt::LeftButton)
            m_window->move(mouse->globalPos() - m_dragOffset);
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return true;
    default:
        return false;
    }
}
