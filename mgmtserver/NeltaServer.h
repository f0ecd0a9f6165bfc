#pragma once

#include "LxBase.h"
#include "Tovani.h"

#include <QPoint>
#include <QSystemTrayIcon>
#include <QWidget>

#include <map>

namespace Ui
{
class NeltaServer;
}
class NeltaServerPages;
class QAction;

// The management-server console's window: title bar, page menu, three pages and the status bar; it
// owns the tray icon, the watchdog member and the page controllers, and turns the server's events
// into signals.
class NeltaServer : public QWidget, public CLxObject
{
    Q_OBJECT
public:
    explicit NeltaServer(QWidget* parent = nullptr);
    ~NeltaServer() override;

    Ui::NeltaServer* Form() const { return ui; }
    NeltaServerPages* Page(int index) const;
    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }
    Tovani& Watcher() { return m_watcher; }

    // Runs on the server's thread: only turns the event into a signal.
    static int OnServerEvent(NeltaServer* window, unsigned code, void* payload);
    // A tray balloon; where the desktop has no tray, a notice in its place.
    void ShowTrayMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms);
    // The configuration page started the server: the client table must be ready for it.
    void OnServerStarted();

signals:
    void SignalServerLog(QString log);
    void SignalServerUser();

public slots:
    void OnCbLanguageChanged(const QString& curLanguage);
    void ExitApp();
    void IconActivated(QSystemTrayIcon::ActivationReason reason);
    void OnBtnMinimizeClicked();
    void OnSwitchPage(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void InitPages();

private:
    void CreateTrayIcon();
    void RetranslateTexts();
    static void ServerShutdownThread(NeltaServer* window);

    Ui::NeltaServer* ui;
    std::map<int, NeltaServerPages*> m_pages;
    QSystemTrayIcon* m_trayIcon = nullptr;
    int m_currentPage = 0;
    bool m_dragging = false;
    QAction* m_actShow = nullptr;
    QAction* m_actExit = nullptr;
    Tovani m_watcher;
    bool m_exitAsking = false;
};
