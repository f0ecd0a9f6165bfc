#pragma once

#include "CLxObject.h"
#include "ILxCallback.h"
#include "LxSEvent.h"
#include "TamsuSettings.h"
#include "Tovani.h"
#include "ui_TamsuApplication.h"

#include <QSet>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

#include <atomic>
#include <cstdint>

class ConsoleFrame;
class RefusedValueNote;
class QAction;
class QStandardItemModel;
class QTimer;

// The event-server console: settings page, device table, tray, run-time clock.
class TamsuApplication : public QWidget, public CLxObject
{
    Q_OBJECT
public:
    explicit TamsuApplication(QWidget* parent = nullptr);
    ~TamsuApplication() override;

    static constexpr const char* SettingsFile = "TamsuServer.ini";
    static constexpr int RestartCode = 773;
    static constexpr uint16_t DefaultPort = 8432;
    // How long an error notice stays up.
    static constexpr int ErrorMs = 20000;

    Tovani& Watcher() { return m_watcher; }
    LxSEHandle Server() const { return m_server; }
    uint16_t Port() const { return m_port; }
    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }
    QStandardItemModel* DeviceModel() const { return m_model; }
    Ui::TamsuApplication& Form() { return form; }
    // The notes beside the fields whose values can be refused.
    RefusedValueNote* MaxDevNumNote() const { return m_maxDevNote; }
    RefusedValueNote* MaxPicDaysNote() const { return m_maxPicNote; }
    RefusedValueNote* PortNote() const { return m_portNote; }
    // The start of the event server at launch, which follows the first paint, has run.
    bool ServerStartRan() const { return m_serverStartRan; }

    static int OnServerEvent(void* context, unsigned code, void* sender, void* param1, void* param2);
    // What the exit worker stops, taken from the window on the GUI thread.
    struct ServerStop {
        LxSEHandle server;
        ILxCallback* callback; // attached to server; the worker detaches and deletes it
        uint16_t port;
    };
    static void ExitWorker(const ServerStop& stop);

signals:
    void SigServerLogin(QString server);
    void SigClientLogin(QString client);
    void SigDeviceLogin();
    void SigDeviceRefused();

public slots:
    void OnServerLogin(QString server);
    void OnClientLogin(QString client);
    void OnDeviceLogin();
    void OnDeviceRefused();
    void OnCbLanguageChanged(QString curLanguage);
    void OnAutoBoot();
    void OnExitApp();
    void OnMinimize();
    void OnMaximize();
    void OnTimer();
    void OnSecurityFileImport();
    void OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason);
    void OnEditPort();

    void StartServer();
    void LoadConfig();
    void SaveConfig();
    void ClampMaxEventRows();
    void SelectPathDbs();
    void SelectPathPic();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetupWindow();
    void InitServer();
    void StartAtLaunch(bool portValid);
    void InitDeviceTable();
    // The known devices, then those refused for the limit.
    void FillDeviceTable(const std::vector<LxSERefusedDevice>& refused);
    void CreateTrayIcon();
    void RetranslateTexts();
    QString SelectFolder();
    QString SettingsPath() const;
    // The settings file could not be written: told with the reason, where the tray or the screen shows notices.
    void ShowSaveFailure();
    void ShowTrayMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms);
    void InitRefusalNotes();
    // The settings texts stored, which the running server was started with.
    TamsuEventHost StoredTexts() const;

    Ui::TamsuApplication form;
    QStandardItemModel* m_model = nullptr;
    std::atomic<LxSEHandle> m_server{0};
    ILxCallback* m_callback = nullptr;
    QTimer* m_runTimer = nullptr;
    qint64 m_runTicks = 0;
    QSystemTrayIcon* m_trayIcon = nullptr;
    ConsoleFrame* m_frame = nullptr;
    RefusedValueNote* m_maxDevNote = nullptr;
    RefusedValueNote* m_maxPicNote = nullptr;
    RefusedValueNote* m_portNote = nullptr;
    uint16_t m_port = DefaultPort;
    QAction* m_actConfig = nullptr;
    QAction* m_actExit = nullptr;
    Tovani m_watcher;
    bool m_exiting = false;
    bool m_attached = false;
    bool m_serverStartRan = false;
    // Devices refused for the limit that the operator was told of, as "name address".
    QSet<QString> m_toldRefused;
};
