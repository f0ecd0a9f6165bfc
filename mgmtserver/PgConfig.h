#pragma once

#include "NeltaServerPages.h"
#include "ServerData.h"

class ILxCallback;
class RefusedValueNote;
class QTimer;

// The configuration page: owns the server's life (start, stop, port), the status bar's uptime,
// address and port, the run-at-log-on box and the certificate export.
class PgConfig : public NeltaServerPages
{
    Q_OBJECT
public:
    PgConfig(int index, NeltaServer* owner);
    ~PgConfig() override;

    void Refresh() override;
    // The first start of the server, which the window runs once it has painted.
    void StartAtLaunch();
    // The form's retranslation puts back its initial texts; this restores those that show state.
    void RestoreStateTexts();
    uint16_t Port() const { return m_config.port; }
    quint64 UptimeSeconds() const { return m_uptimeSeconds; }
    // Renews the running server's certificate when it ends within marginDays (the console checks hourly);
    // a notice tells the operator. LxSRenewCertification's result.
    int RenewCertificate(int marginDays);

public slots:
    void OnBtnStopStartServerClicked();
    void OnBtnEditPortClicked();
    void OnBtnCanclePortClicked();
    void OnBtnSavePortClicked();
    void OnCbAutostartClicked();
    void OnBtnExportCetificationClicked();
    void OnTimerTimeout();

private:
    void StartServer();
    void StopServer();
    void SetServerRunningUi();
    void SetServerStoppedUi();
    void SetPortViewMode();
    void SetPortEditMode();
    static int OnServerSignal(void* context, unsigned code, void* sender, void* param1, void* param2);

    PgConfigData m_config;
    bool m_editing = false;
    RefusedValueNote* m_portNote = nullptr;
    QTimer* m_timer = nullptr;
    quint64 m_uptimeSeconds = 0;
    ILxCallback* m_callback = nullptr;
};
