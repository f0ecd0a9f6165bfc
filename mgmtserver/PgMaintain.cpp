/*
 * Keeps the maintenance page's client table in step with the list of logged-on clients that the
 * server reports. Each change event schedules a single queued read of that list, however many
 * events arrive before it runs. The rows are then brought into line with the list in slices of at
 * most kRowsPerTurn changes per event-loop turn. m_rowSessions and m_rowAddresses mirror the
 * model's rows one for one, which lets a diff pick the rows to remove and insert. The tables exist
 * only while the server runs, and ServerState's clientTablesReady tells queued work whether it may
 * touch them. The client and resource tables can both be exported to a workbook.
 */
#include "PgMaintain.h"

#include "ColumnFit.h"
#include "LtrDataDelegate.h"
#include "LxBase.h"
#include "LxSServer.h"
#include "NeltaServer.h"
#include "PgConfig.h"
#include "ServerUtility.h"
#include "TableRowKeys.h"
#include "WorkbookWriter.h"
#include "ui_NeltaServer.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>

#include <climits>
#include <string>
#include <unordered_map>

namespace
{

// Row changes (a row added, a run of rows removed) per turn of the event loop: a first fill from thousands of
// clients, or a burst of drops among them, must not hold the window.
constexpr int kRowsPerTurn = 300;

// An empty time shows as "---", and a time that does not parse as ISO 8601 is shown as received.
QString LogonTimeText(const std::string& logonTime)
{
    if (logonTime.empty())
        return QStringLiteral("---");
    CLxTime parsed;
    CLxString text;
    if (parsed.ParseISO8601(logonTime.c_str()))
        return QString::fromUtf8(parsed.ToString(&text, false));
    return QString::fromStdString(logonTime);
}

} // namespace

PgMaintain::PgMaintain(int index, NeltaServer* owner) : NeltaServerPages(index, owner)
{
    Ui::NeltaServer* ui = m_owner->Form();
    connect(m_owner, &NeltaServer::SignalServerUser, this, &PgMaintain::OnShowOnlineClients);
    connect(ui->BtnExportClient, &QPushButton::clicked, this, &PgMaintain::OnBtnExportClientClicked);
    connect(ui->BtnExportResource, &QPushButton::clicked, this, &PgMaintain::OnBtnExportResourceClicked);
    // The tables are built only when the server is already running at construction; otherwise
    // Refresh builds them later.
    if (EnableExports())
        SetUpTables();
}

bool PgMaintain::EnableExports()
{
    const bool running = m_owner->State().running;
    m_owner->Form()->BtnExportClient->setEnabled(running);
    m_owner->Form()->BtnExportResource->setEnabled(running);
    return running;
}

void PgMaintain::SetUpTables()
{
    InitClientTable();
    InitResourceTable();
    // Set only after both models exist; OnUserChanged does nothing until then.
    m_owner->State().clientTablesReady = true;
}

void PgMaintain::SetHeaders()
{
    if (m_clientModel)
        m_clientModel->setHorizontalHeaderLabels(
            {QObject::tr("K4552_HvIP"), QObject::tr("K4553_HvAccount"), QObject::tr("K4554_HvLogTime")});
    if (m_resourceModel)
        m_resourceModel->setHorizontalHeaderLabels(
            {QObject::tr("K4561_HvResource"), QObject::tr("K4562_HvUsed"), QObject::tr("K4563_HvTotalResource")});
}

void PgMaintain::InitClientTable()
{
    Ui::NeltaServer* ui = m_owner->Form();
    QTableView* view = ui->TbvClient;
    // A new model starts empty, so both row mirrors are cleared with it to keep them one for one
    // with its rows.
    delete m_clientModel;
    m_clientModel = new QStandardItemModel(0, 3, this);
    m_rowSessions.clear();
    m_rowAddresses.clear();
    view->setModel(m_clientModel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetHeaders();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click marks the client the operator reads; with the focus the table keeps its keys (Home, End), which
    // otherwise reached the page menu and switched the page.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setFocusPolicy(Qt::StrongFocus);
    INFRA::KeepRowKeys(view);
    view->setAlternatingRowColors(true);
    view->setColumnWidth(0, 140);
    view->setColumnWidth(1, 180);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setItemDelegate(new INFRA::LtrDataDelegate(view));
    INFRA::KeepColumnsFitted(view);
}

void PgMaintain::InitResourceTable()
{
    QTableView* view = m_owner->Form()->TbvResource;
    delete m_resourceModel;
    m_resourceModel = new QStandardItemModel(0, 3, this);
    view->setModel(m_resourceModel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetHeaders();
    // The rows come from m_resources as stored, with no read from the server.
    m_resourceModel->setRowCount(int(m_resources.size()));
    int row = 0;
    for (const ResourceRow& r : m_resources) {
        m_resourceModel->setItem(row, 0, new QStandardItem(r.name));
        m_resourceModel->setItem(row, 1, new QStandardItem(QString::number(r.used)));
        m_resourceModel->setItem(row, 2, new QStandardItem(QString::number(r.total)));
        ++row;
    }
    INFRA::KeepColumnsFitted(view);
}

void PgMaintain::OnShowOnlineClients()
{
    // Log-ons come in bursts, one event each: one read of the server's list serves all queued meanwhile.
    if (m_fetchScheduled)
        return;
    // The flag is cleared inside the queued call before the read, so an event that arrives after
    // that call schedules a new read.
    m_fetchScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fetchScheduled = false;
            FetchClients();
            OnUserChanged();
        },
        Qt::QueuedConnection);
}

void PgMaintain::FetchClients()
{
    ServerState& state = m_owner->State();
    // StopServer takes the same mutex, so the handle cannot be released during the read.
    std::lock_guard<std::mutex> lock(state.handleMutex);
    LxSOnlineClients(state.handle.load(), m_clients);
}

void PgMaintain::OnUserChanged()
{
    m_rowsScheduled = false;
    if (!m_owner->State().clientTablesReady || !m_clientModel)
        return;
    // For example, 1000 new clients arrive as 300, 300 and 300 rows, then the last 100 on the
    // fourth turn. m_rowsScheduled stays true in between, so ClientRowsCurrent reports false.
    if (ApplyClientRows(kRowsPerTurn))
        return;
    m_rowsScheduled = true;
    QMetaObject::invokeMethod(this, &PgMaintain::OnUserChanged, Qt::QueuedConnection);
}

bool PgMaintain::ApplyClientRows(int maxChanges)
{
    // Most reads find the rows as they are: one walk in order tells, without building the lookup below.
    if (m_clients.size() == m_rowSessions.size()) {
        size_t r = 0;
        for (const LxSDTOClient& client : m_clients) {
            if (client.session != m_rowSessions[r] || client.address != m_rowAddresses[r])
                break;
            ++r;
        }
        if (r == m_rowSessions.size())
            return true;
    }
    std::unordered_map<uint64_t, const LxSDTOClient*> wanted;
    wanted.reserve(m_clients.size());
    for (const LxSDTOClient& client : m_clients)
        wanted.emplace(client.session, &client);
    // A row stays only if its session is still listed with the same address. A session now at
    // another address is removed and inserted anew.
    const auto keep = [&](int r) {
        auto it = wanted.find(m_rowSessions[size_t(r)]);
        return it != wanted.end() && it->second->address == m_rowAddresses[size_t(r)];
    };
    int changes = 0;
    // Rows of clients gone, removed by runs from the end so that the row numbers ahead stay valid.
    for (int row = int(m_rowSessions.size()) - 1; row >= 0;) {
        if (keep(row)) {
            --row;
            continue;
        }
        // The limit is checked before a change, so a call stops exactly at maxChanges and leaves
        // the rest for the next turn.
        if (changes == maxChanges)
            return false;
        ++changes;
        int first = row;
        while (first > 0 && !keep(first - 1))
            --first;
        m_clientModel->removeRows(first, row - first + 1);
        m_rowSessions.erase(m_rowSessions.begin() + first, m_rowSessions.begin() + row + 1);
        m_rowAddresses.erase(m_rowAddresses.begin() + first, m_rowAddresses.begin() + row + 1);
        row = first - 1;
    }
    // New clients go where the list has them; the rows kept are already in list order.
    size_t row = 0;
    for (const LxSDTOClient& client : m_clients) {
        // Kept rows are matched in turn against the list; any listed session not found at the
        // current row is inserted there.
        if (row < m_rowSessions.size() && m_rowSessions[row] == client.session) {
            ++row;
            continue;
        }
        if (changes == maxChanges)
            return false;
        m_clientModel->insertRow(int(row), {new QStandardItem(QString::fromUtf8(client.address.c_str())),
                                            new QStandardItem(QString::fromUtf8(client.account.c_str())),
                                            new QStandardItem(LogonTimeText(client.logonTime))});
        m_rowSessions.insert(m_rowSessions.begin() + long(row), client.session);
        m_rowAddresses.insert(m_rowAddresses.begin() + long(row), client.address);
        ++row;
        ++changes;
    }
    // When every row has been walked, the table equals the list.
    if (row == m_rowSessions.size())
        return true;
    // Kept rows out of the list's order (a server started anew numbers from 1): rebuilt once, in slices.
    ClearClientRows();
    return ApplyClientRows(maxChanges);
}

void PgMaintain::ClearClientRows()
{
    if (m_clientModel)
        m_clientModel->removeRows(0, m_clientModel->rowCount());
    m_rowSessions.clear();
    m_rowAddresses.clear();
}

void PgMaintain::changeEvent(QEvent* event)
{
    // Headers are set only when the models exist, which needs the server running and the tables
    // built.
    if (event->type() == QEvent::LanguageChange && m_owner->State().running && m_owner->State().clientTablesReady)
        SetHeaders();
}

void PgMaintain::Refresh()
{
    if (EnableExports()) {
        SetUpTables();
    } else {
        // A stopped server has no clients, so the list and rows are dropped. m_resources is kept;
        // only its rows are removed.
        m_clients.clear();
        ClearClientRows();
        if (m_resourceModel)
            m_resourceModel->removeRows(0, m_resourceModel->rowCount());
    }
}

void PgMaintain::OnBtnExportClientClicked()
{
    const QString path =
        ServerUtility::Instance()->GetSaveFileName(QStringLiteral("*.xlsx"), QObject::tr("K4551_TbClient"));
    // The workbook holds every client, also rows still to be added.
    if (!path.isEmpty() && m_clientModel && m_owner->State().clientTablesReady)
        ApplyClientRows(INT_MAX);
    if (!path.isEmpty() && !ExportModelToExcel(path, m_clientModel))
        ShowWriteFailure(QObject::tr("file_not_written").arg(QDir::toNativeSeparators(path)));
}

void PgMaintain::OnBtnExportResourceClicked()
{
    const QString path =
        ServerUtility::Instance()->GetSaveFileName(QStringLiteral("*.xlsx"), QObject::tr("K4560_TbResource"));
    if (!path.isEmpty() && !ExportModelToExcel(path, m_resourceModel))
        ShowWriteFailure(QObject::tr("file_not_written").arg(QDir::toNativeSeparators(path)));
}
