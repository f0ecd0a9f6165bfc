#pragma once

#include "LxBase.h"
#include "ServerState.h"
#include "Tovani.h"

#include <QPoint>
#include <QSystemTrayIcon>
#include <QWidget>

#include <map>
#include <memory>

namespace Ui
{
class NeltaServer;
}
class ConsoleFrame;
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
    // The first start of the server, which follows the first paint, has run.
    bool ServerStartRan() const { return m_serverStartRan; }
    // The server's handle and flags, shared by the pages.
    ServerState& State() const { return *m_state; }

    // Runs on the server's thread: only turns the event into a signal.
    static int OnServerEvent(NeltaServer* window, unsigned code, void* payload);
    // A tray balloon; where the desktop has no tray, a notice in its place.
    void ShowTrayMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms);
    // The configuration page started the server: the client table must be ready for it.
    void OnServerStarted();
    // The configuration page stopped the server: its clients are gone from the maintenance page.
    void OnServerStopped();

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
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void InitPages();

private:
    void CreateTrayIcon();
    void RetranslateTexts();
    static void ServerShutdownThread(const std::shared_ptr<ServerState>& state);

    Ui::NeltaServer* ui;
    // Shared with the exit worker, which may still stop the server while the window goes.
    std::shared_ptr<ServerState> m_state = std::make_shared<ServerState>();
    ConsoleFrame* m_frame = nullptr;
    std::map<int, NeltaServerPages*> m_pages;
    QSystemTrayIcon* m_trayIcon = nullptr;
    int m_currentPage = 0;
    QAction* m_actShow = nullptr;
    QAction* m_actExit = nullptr;
    Tovani m_watcher;
    bool m_exitAsking = false;
    bool m_serverStartRan = false;
};
