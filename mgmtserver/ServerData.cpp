#include "ServerData.h"

#include <atomic>
#include <mutex>

QSettings g_settings(QStringLiteral("NeltaServer.ini"), QSettings::IniFormat);

namespace
{

std::atomic<ServerDataSet*> g_dataSet{nullptr};
std::mutex g_dataSetMutex;

} // namespace

uint16_t SanitizePort(const QVariant& value)
{
    bool ok = false;
    const uint number = value.toString().trimmed().toUInt(&ok);
    return ok && number >= 1 && number <= 65535 ? uint16_t(number) : kDefaultServerPort;
}

bool PgConfigData::Load(bool defaults)
{
    g_settings.beginGroup(defaults ? QStringLiteral("DefaultPgConfigData") : QStringLiteral("PgConfigData"));
    port = SanitizePort(g_settings.value(QStringLiteral("port"), kDefaultServerPort));
    runstartup = g_settings.value(QStringLiteral("runstartup"), false).toBool();
    g_settings.endGroup();
    return true;
}

bool PgConfigData::Save()
{
    g_settings.beginGroup(QStringLiteral("PgConfigData"));
    g_settings.setValue(QStringLiteral("port"), int(port));
    g_settings.setValue(QStringLiteral("runstartup"), runstartup);
    g_settings.endGroup();
    return true;
}

PgConfigData& PgConfigData::operator=(const PgConfigData& other)
{
    port = other.port;
    runstartup = other.runstartup;
    return *this;
}

ServerDataSet* ServerDataSet::Instance()
{
    ServerDataSet* set = g_dataSet.load(std::memory_order_acquire);
    if (set)
        return set;
    std::lock_guard<std::mutex> lock(g_dataSetMutex);
    set = g_dataSet.load(std::memory_order_relaxed);
    if (!set) {
        set = new ServerDataSet;
        set->config.Load(false);
        set->maintain.Load(false);
        set->log.Load(false);
        g_dataSet.store(set, std::memory_order_release);
    }
    return set;
}

bool ServerDataSet::SaveAll()
{
    bool ok = config.Save();
    ok = maintain.Save() && ok;
    return log.Save() && ok;
}

bool ServerDataSet::LoadAll()
{
    bool ok = config.Load(false);
    ok = maintain.Load(false) && ok;
    return log.Load(false) && ok;
}

void ServerDataSet::Release()
{
    std::lock_guard<std::mutex> lock(g_dataSetMutex);
    delete g_dataSet.exchange(nullptr);
}
