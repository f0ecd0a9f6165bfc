#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

// The own frame of a frameless console window: a left-button drag on the window's free area moves it (not while
// maximised), a double click on the title bar maximises or restores it, and the tray icon carries the show and
// exit actions. Where the desktop has no tray, the title bar's context menu carries the same actions and tray
// messages become on-screen notices, so the window can still be shown, read and left.
class ConsoleFrame : public QObject
{
    Q_OBJECT
public:
    // A plain top-level window to the window manager, without its frame: it takes the focus, sits in the task bar
    // and gets the desktop's close (Alt+F4, the task bar's close), which a splash screen does not.
    static constexpr Qt::WindowFlags kWindowFlags =
        Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

    // Gives window kWindowFlags. maximizeButton may be null (a window that is not maximised, not even by a double
    // click); when given, it shows the state in its "MaximizeState" property.
    ConsoleFrame(QWidget* window, QWidget* titleBar, QPushButton* maximizeButton = nullptr);
    ~ConsoleFrame() override;

    // The tray icon (a child of the window, shown) with a menu of show, then exit. Without a tray the
    // title bar offers the two actions instead.
    QSystemTrayIcon* CreateTray(const QIcon& icon, const QString& toolTip, QAction* show, QAction* exit);
    QSystemTrayIcon* Tray() const { return m_tray; }
    QMenu* TrayMenu() const { return m_menu.get(); }

    // The window closes as desktop windows do: closeButton (may be null), the window manager's close, and Alt+F4
    // where the key reaches the window. Where a tray shows the icon the window hides there, as the minimise button
    // hides it; where none does, exit runs (the console's Exit, which asks first).
    void HandleClose(QPushButton* closeButton, std::function<void()> exit);

    // A tray balloon; without a tray (or once the icon is gone) a notice on screen, failure for Critical.
    void ShowMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms);

    void ToggleMaximized();
    bool IsMaximized() const { return m_maximized; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnClose();
    void RetranslateClose();

    QWidget* m_window;
    QWidget* m_titleBar;
    QPushButton* m_maximizeButton;
    QPushButton* m_closeButton = nullptr;
    std::function<void()> m_exit;
    QPointer<QSystemTrayIcon> m_tray;
    // Parentless: the menu pops up outside the window, whether the window shows or not.
    std::unique_ptr<QMenu> m_menu;
    bool m_maximized = false;
};
