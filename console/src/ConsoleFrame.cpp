/*
 * Gives a frameless console window its own frame. The object is a child of the window and lives as
 * long as it does. The constructor sets the flags and the drag, and CreateTray builds the tray
 * icon and its menu. HandleClose funnels the close button, Alt+F4 and the window manager's close
 * into the window's Close event. eventFilter catches that event and hands it to OnClose, which
 * hides the window to the tray or calls exit. ShowMessage and OnClose check the tray each time
 * they run, so they fall back once the icon or the desktop tray is gone.
 */
#include "ConsoleFrame.h"

#include "ConsoleTray.h"
#include "NotifierManager.h"
#include "WindowDragger.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QWidget>

namespace
{
constexpr char kCloseKey[] = QT_TRANSLATE_NOOP("QObject", "K0073_Str_CloseWindow");
constexpr int kToolTipMs = 10000;
} // namespace

ConsoleFrame::ConsoleFrame(QWidget* window, QWidget* titleBar, QPushButton* maximizeButton)
    : QObject(window), m_window(window), m_titleBar(titleBar), m_maximizeButton(maximizeButton)
{
    // setWindowFlags hides a window that is already shown, so this belongs before the window is
    // first shown.
    m_window->setWindowFlags(kWindowFlags);
    // The window's free area drags it: presses its children leave unused reach the window.
    auto* dragger = new INFRA::WindowDragger(window, window);
    // Without a maximise button the title bar gets no double-click handler, so such a window is
    // never maximised.
    if (m_titleBar && m_maximizeButton)
        dragger->SetDoubleClickArea(m_titleBar, [this] { ToggleMaximized(); });
}

ConsoleFrame::~ConsoleFrame() = default;

QSystemTrayIcon* ConsoleFrame::CreateTray(const QIcon& icon, const QString& toolTip, QAction* show, QAction* exit)
{
    m_menu = std::make_unique<QMenu>();
    m_menu->addAction(show);
    m_menu->addAction(exit);
    // m_tray is a QPointer: if the icon is deleted elsewhere it reads null, and ShowMessage and
    // OnClose take their no-tray paths.
    m_tray = new QSystemTrayIcon(m_window);
    m_tray->setIcon(icon);
    m_tray->setToolTip(toolTip);
    m_tray->setContextMenu(m_menu.get());
    m_tray->show();
    // The icon is still created and shown without a desktop tray; the title bar menu is only the
    // way the actions stay reachable.
    if (!QSystemTrayIcon::isSystemTrayAvailable() && m_titleBar) {
        m_titleBar->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_titleBar->addAction(show);
        m_titleBar->addAction(exit);
    }
    return m_tray;
}

void ConsoleFrame::HandleClose(QPushButton* closeButton, std::function<void()> exit)
{
    m_exit = std::move(exit);
    m_closeButton = closeButton;
    if (m_closeButton) {
        // The button goes through QWidget::close, so every close path arrives as the same Close
        // event and meets one filter.
        connect(m_closeButton, &QPushButton::clicked, m_window, &QWidget::close);
        RetranslateClose();
    }
    // Where no window manager takes Alt+F4 for itself, the key reaches the window.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), m_window);
    altF4->setContext(Qt::WindowShortcut);
    connect(altF4, &QShortcut::activated, m_window, &QWidget::close);
    m_window->installEventFilter(this);
}

bool ConsoleFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        // The window never closes by itself: it hides to the tray, or Exit ends the program.
        event->ignore();
        OnClose();
        return true;
    }
    // The tooltip key is only marked by QT_TRANSLATE_NOOP, so it must be translated again at each
    // language change.
    if (watched == m_window && event->type() == QEvent::LanguageChange)
        RetranslateClose();
    return QObject::eventFilter(watched, event);
}

void ConsoleFrame::OnClose()
{
    // A window hidden already (in the tray, or exiting) has nothing to close.
    if (!m_window->isVisible())
        return;
    // All three must hold. For example, with an icon created but no desktop tray, a close runs
    // exit rather than hiding a window that could not come back.
    if (m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) {
        HideToTray(m_window);
        return;
    }
    if (m_exit)
        m_exit();
}

void ConsoleFrame::RetranslateClose()
{
    if (!m_closeButton)
        return;
    m_closeButton->setToolTip(QObject::tr(kCloseKey));
    m_closeButton->setToolTipDuration(kToolTipMs);
}

void ConsoleFrame::ShowMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms)
{
    if (m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->showMessage(title, text, icon, ms);
        return;
    }
    // Only Critical maps to Failure; Warning, Information and NoIcon all show as Success.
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
        // Unpolishing and polishing again makes the style sheet re-read rules that select on
        // MaximizeState; without it the button keeps its old look.
        m_maximizeButton->style()->unpolish(m_maximizeButton);
        m_maximizeButton->style()->polish(m_maximizeButton);
        m_maximizeButton->update();
    }
}
