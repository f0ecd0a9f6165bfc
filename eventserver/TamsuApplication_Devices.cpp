/*
 * Fills the event-server console's device table and reports devices refused for the server's
 * device limit. FillDeviceTable rebuilds every row from the server's device table plus a refused
 * list. OnDeviceLogin and OnDeviceRefused both read that list and call it, and OnDeviceRefused
 * also shows a tray notice for refused devices not yet reported.
 */
#include "TamsuApplication.h"

#include "ColumnFit.h"
#include "LtrDataDelegate.h"

#include <QHeaderView>
#include <QSet>
#include <QStandardItemModel>

#include <vector>

namespace
{
// Maps the library's device type number to a translation key; any other number gets the
// unknown-type key.
const char* DeviceTypeKey(int type)
{
    switch (type) {
    case 0:
        return "K0503_DevTypeIPC";
    case 1:
        return "K0504_DevTypeNVR";
    case 2:
        return "K0505_DevTypeMirel";
    case 50:
        return "K0506_DevTypeDalix";
    case 51:
        return "K0506_DevTypeTamsu";
    default:
        return "K0508_DevTypeUNK";
    }
}

QString RefusalText(const LxSERefusedDevice& d)
{
    // The device limit fills the translated text's %1.
    return QObject::tr("K5347_DevRefusedLimit").arg(d.limit);
}

QString RefusalKey(const LxSERefusedDevice& d)
{
    return QString::fromLocal8Bit(d.name.c_str()) + QLatin1Char(' ') + QString::fromLocal8Bit(d.address.c_str());
}
} // namespace

void TamsuApplication::InitDeviceTable()
{
    // Created with three columns; the four header labels below widen the model to four, matching
    // the four widths.
    m_model = new QStandardItemModel(0, 3, this);
    form.m_twclient->setModel(m_model);
    form.m_twclient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setHorizontalHeaderLabels({QObject::tr("K0400_DeviceName"), QObject::tr("K4552_HvIP"),
                                        QObject::tr("K0402_DeviceType"), QObject::tr("K0407_OnlineStat")});
    const int widths[] = {200, 200, 100, 100};
    for (int column = 0; column < 4; ++column)
        form.m_twclient->setColumnWidth(column, widths[column]);
    QHeaderView* header = form.m_twclient->horizontalHeader();
    // The state column stretches to the view's width.
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setVisible(true);
    form.m_twclient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    form.m_twclient->setSelectionBehavior(QAbstractItemView::SelectRows);
    form.m_twclient->setSelectionMode(QAbstractItemView::SingleSelection);
    form.m_twclient->setFocusPolicy(Qt::NoFocus);
    form.m_twclient->setAlternatingRowColors(true);
    form.m_twclient->setItemDelegate(new INFRA::LtrDataDelegate(form.m_twclient));
    INFRA::KeepColumnsFitted(form.m_twclient);
}

void TamsuApplication::OnDeviceLogin()
{
    if (!m_server)
        return;
    std::vector<LxSERefusedDevice> refused;
    // The result of the read is not checked; the table is rebuilt with whatever the list holds.
    LxSGetRefusedDevices(m_server, &refused);
    FillDeviceTable(refused);
}

void TamsuApplication::FillDeviceTable(const std::vector<LxSERefusedDevice>& refused)
{
    if (!m_server || !m_model)
        return;
    // Rows are removed from the bottom up, so each remaining index stays valid.
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
        m_model->removeRow(row);
    std::vector<LxSEDeviceRecord> devices;
    // If the device table cannot be read, the table stays empty, refused devices included.
    if (LxSGetDeviceTable(m_server, &devices) != 0)
        return;
    // Devices refused for the limit follow the known ones, each with the reason as its state: the operator sees
    // which devices are not served and why.
    m_model->setRowCount(int(devices.size() + refused.size()));
    int row = 0;
    // row is captured by reference and shared by both loops, so each call writes the next row.
    auto setRow = [&](const std::string& name, const std::string& address, int type, const QString& state) {
        m_model->setItem(row, 0, new QStandardItem(QString::fromLocal8Bit(name.c_str())));
        m_model->setItem(row, 1, new QStandardItem(QString::fromLocal8Bit(address.c_str())));
        m_model->setItem(row, 2, new QStandardItem(QObject::tr(DeviceTypeKey(type))));
        m_model->setItem(row, 3, new QStandardItem(state));
        ++row;
    };
    for (const LxSEDeviceRecord& d : devices)
        setRow(d.name, d.address, d.type, QObject::tr(d.online ? "K0475_Online" : "K0429_Offline"));
    for (const LxSERefusedDevice& d : refused)
        setRow(d.name, d.address, d.type, RefusalText(d));
}

void TamsuApplication::OnDeviceRefused()
{
    if (!m_server)
        return;
    std::vector<LxSERefusedDevice> refused;
    const bool read = LxSGetRefusedDevices(m_server, &refused) == 0;
    FillDeviceTable(refused);
    // A failed read reports nothing and keeps the set of devices already reported, so they are not
    // reported again after the next good read.
    if (!read)
        return;
    // Told once per device; one refused again after it got in is told again.
    QSet<QString> current;
    QStringList news;
    for (const LxSERefusedDevice& d : refused) {
        const QString key = RefusalKey(d);
        current.insert(key);
        if (!m_toldRefused.contains(key))
            news << key + QStringLiteral(" : ") + RefusalText(d);
    }
    // The set is replaced, not merged, so a device no longer refused leaves it.
    m_toldRefused = current;
    // All new refusals go into one notice, one line each.
    if (!news.isEmpty())
        ShowTrayMessage(QObject::tr("K3745_Error"), news.join(QLatin1Char('\n')), QSystemTrayIcon::Critical, ErrorMs);
}
