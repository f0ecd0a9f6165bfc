#include "PgMaintain.h"

#include "LxBase.h"
#include "LxSServer.h"
#include "NeltaServer.h"
#include "PgConfig.h"
#include "ServerUtility.h"
#include "WorkbookWriter.h"
#include "ui_NeltaServer.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>

PgMaintain::PgMaintain(int index, NeltaServer* owner) : NeltaServerPages(index, owner)
{
    Ui::NeltaServer* ui = m_owner->Form();
    connect(m_owner, &NeltaServer::SignalServerUser, this, &PgMaintain::OnShowOnlineClients);
    connect(ui->BtnExportClient, &QPushButton::clicked, this, &PgMaintain::OnBtnExportClientClicked);
    connect(ui->BtnExportResource, &QPushButton::clicked, this, &PgMaintain::OnBtnExportResourceClicked);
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
    delete m_clientModel;
    m_clientModel = new QStandardItemModel(0, 3, this);
    view->setModel(m_clientModel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetHeaders();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setFocusPolicy(Qt::NoFocus);
    view->setAlternatingRowColors(true);
    view->setColumnWidth(0, 140);
    view->setColumnWidth(1, 180);
    view->horizontalHeader()->setStretchLastSection(true);
}

void PgMaintain::InitResourceTable()
{
    QTableView* view = m_owner->Form()->TbvResource;
    delete m_resourceModel;
    m_resourceModel = new QStandardItemModel(0, 3, this);
    view->setModel(m_resourceModel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetHeaders();
    m_resourceModel->setRowCount(int(m_resources.size()));
    int row = 0;
    for (const ResourceRow& r : m_resources) {
        m_resourceModel->setItem(row, 0, new QStandardItem(r.name));
        m_resourceModel->setItem(row, 1, new QStandardItem(QString::number(r.used)));
        m_resourceModel->setItem(row, 2, new QStandardItem(QString::number(r.total)));
        ++row;
    }
}

void PgMaintain::OnShowOnlineClients()
{
    {
        ServerState& state = m_owner->State();
        std::lock_guard<std::mutex> lock(state.handleMutex);
        LxSOnlineClients(state.handle.load(), m_clients);
    }
    OnUserChanged();
}

void PgMaintain::OnUserChanged()
{
    if (!m_owner->State().clientTablesReady || !m_clientModel)
        return;
    m_clientModel->setRowCount(int(m_clients.size()));
    int row = 0;
    for (const LxSDTOClient& client : m_clients) {
        QString time = QStringLiteral("---");
        if (!client.logonTime.empty()) {
            CLxTime parsed;
            CLxString text;
            if (parsed.ParseISO8601(client.logonTime.c_str()))
                time = QString::fromUtf8(parsed.ToString(&text, false));
            else
                time = QString::fromStdString(client.logonTime);
        }
        const QString cells[3] = {QString::fromUtf8(client.address.c_str()), QString::fromUtf8(client.account.c_str()),
                                  time};
        for (int column = 0; column < 3; ++column) {
            QStandardItem* item = m_clientModel->item(row, column);
            if (item)
                item->setText(cells[column]);
            else
                m_clientModel->setItem(row, column, new QStandardItem(cells[column]));
        }
        ++row;
    }
}

void PgMaintain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_owner->State().running && m_owner->State().clientTablesReady)
        SetHeaders();
}

void PgMaintain::Refresh()
{
    if (EnableExports()) {
        SetUpTables();
    } else {
        m_clients.clear();
        if (m_clientModel)
            m_clientModel->removeRows(0, m_clientModel->rowCount());
        if (m_resourceModel)
            m_resourceModel->removeRows(0, m_resourceModel->rowCount());
    }
}

void PgMaintain::OnBtnExportClientClicked()
{
    const QString path =
        ServerUtility::Instance()->GetSaveFileName(QStringLiteral("*.xlsx"), QObject::tr("K4551_TbClient"));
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
