#include "ConsoleFrame.h"

#include "NotifierManager.h"
#include "WindowDragger.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

ConsoleFrame::ConsoleFrame(QWidget* window, QWidget* titleBar, QPushButton* maximizeButton)
    : QObject(window), m_window(window), m_titleBar(titleBar), m_maximizeButton(maximizeButton)
{
    // The window's free area drags it: presses its children leave unused reach the window.
    auto* dragger = new INFRA::WindowDragger(window, window);
    if (m_titleBar && m_maximizeButton)
        dragger->SetDoubleClickArea(m_titleBar, [this] { ToggleMaximized(); });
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
