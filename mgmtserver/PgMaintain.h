#pragma once

#include "LxSDTOClient.h"
#include "NeltaServerPages.h"

#include <QString>

#include <cstdint>
#include <list>
#include <vector>

class QStandardItemModel;

struct ResourceRow {
    QString name;
    int used = 0;
    int total = 0;
};

// The maintenance page: the clients logged on to the management server, refreshed on every change
// the server reports. The client table follows the server's list by rows added and removed; a burst of
// changes is read once, and a large fill is spread over several turns of the event loop.
class PgMaintain : public NeltaServerPages
{
    Q_OBJECT
public:
    PgMaintain(int index, NeltaServer* owner);

    void Refresh() override;
    QStandardItemModel* ClientModel() const { return m_clientModel; }
    // The table shows the list last read from the server.
    bool ClientRowsCurrent() const { return !m_fetchScheduled && !m_rowsScheduled; }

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
    void FetchClients();
    // Brings the rows in line with m_clients in at most maxChanges row changes; true when they are.
    bool ApplyClientRows(int maxChanges);
    void ClearClientRows();

    std::list<LxSDTOClient> m_clients;
    // The session of each row of the client table, in row order.
    std::vector<uint64_t> m_rowSessions;
    std::vector<std::string> m_rowAddresses;
    bool m_fetchScheduled = false;
    bool m_rowsScheduled = false;
    std::list<ResourceRow> m_resources;
    QStandardItemModel* m_clientModel = nullptr;
    QStandardItemModel* m_resourceModel = nullptr;
};
