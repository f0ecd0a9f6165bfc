#pragma once

#include "LxSDTOClient.h"
#include "NeltaServerPages.h"

#include <QString>

#include <list>

class QStandardItemModel;

struct ResourceRow {
    QString name;
    int used = 0;
    int total = 0;
};

// The maintenance page: the clients logged on to the management server, refreshed on every change
// the server reports.
class PgMaintain : public NeltaServerPages
{
    Q_OBJECT
public:
    PgMaintain(int index, NeltaServer* owner);

    void Refresh() override;
    QStandardItemModel* ClientModel() const { return m_clientModel; }

public slots:
    void OnBtnExportClientClicked();
    void OnBtnExportResourceClicked();
    void OnUserChanged();
    void OnShowOnlineClients();

protected:
    void changeEvent(QEvent* event) override;

private:
    void InitClientTable();
    void InitResourceTable();
    void SetHeaders();
    bool EnableExports();
    void SetUpTables();

    std::list<LxSDTOClient> m_clients;
    std::list<ResourceRow> m_resources;
    QStandardItemModel* m_clientModel = nullptr;
    QStandardItemModel* m_resourceModel = nullptr;
};
