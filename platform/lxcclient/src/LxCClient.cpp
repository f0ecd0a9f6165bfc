/*
 * Holds the client's directory of device and channel entries and answers lookups against it.
 * Entries are keyed by kind and id: Add replaces an entry with the same pair, and Load builds a
 * new list from an INI file before swapping it in. The free functions take the client handle as an
 * untyped pointer to a directory, copy the matching entry with Find, and fill a string or record
 * from it.
 */
#include "LxCClient.h"

#include "INeltaDataCHN.h"
#include "INeltaDataDEV.h"

#include <QFile>
#include <QSettings>

#include <algorithm>

namespace
{
// The handle must point to an LxCDeviceDirectory; the cast cannot check it.
const LxCDeviceDirectory* DirectoryOf(void* client)
{
    return static_cast<const LxCDeviceDirectory*>(client);
}

// A missing key reads as an empty string.
std::string Text(const QSettings& settings, const char* key)
{
    return settings.value(QLatin1String(key)).toString().toUtf8().toStdString();
}
} // namespace

// Removing first means adding id 5 twice keeps one entry, with the later fields.
int LxCDeviceDirectory::Add(const LxCDirectoryEntry& entry)
{
    if (entry.id == 0 || (entry.objectId != kLxCObjectDevice && entry.objectId != kLxCObjectChannel))
        return LXC_EARG;
    Remove(entry.objectId, entry.id);
    m_entries.push_back(entry);
    return LXC_OK;
}

int LxCDeviceDirectory::Remove(unsigned objectId, unsigned id)
{
    // remove_if moves the kept entries to the front, and any match removed counts as found.
    const auto end = std::remove_if(m_entries.begin(), m_entries.end(),
                                    [&](const LxCDirectoryEntry& e) { return e.objectId == objectId && e.id == id; });
    const bool found = end != m_entries.end();
    m_entries.erase(end, m_entries.end());
    return found ? LXC_OK : LXC_ENOTFOUND;
}

int LxCDeviceDirectory::Load(const char* path)
{
    // A missing file is refused rather than read as an empty directory.
    if (!path || !QFile::exists(QString::fromUtf8(path)))
        return LXC_EARG;
    QSettings settings(QString::fromUtf8(path), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    if (settings.status() != QSettings::NoError)
        return LXC_EARG;
    // Entries are gathered apart, and m_entries is replaced only after both arrays are read; an
    // entry with id 0 is skipped.
    std::vector<LxCDirectoryEntry> entries;
    const int devices = settings.beginReadArray("devices");
    for (int i = 0; i < devices; ++i) {
        settings.setArrayIndex(i);
        LxCDirectoryEntry e;
        e.objectId = kLxCObjectDevice;
        e.id = settings.value("id").toUInt();
        e.guid = Text(settings, "guid");
        e.address = Text(settings, "address");
        e.url = Text(settings, "url");
        if (e.id != 0)
            entries.push_back(e);
    }
    settings.endArray();
    const int channels = settings.beginReadArray("channels");
    for (int i = 0; i < channels; ++i) {
        settings.setArrayIndex(i);
        LxCDirectoryEntry e;
        e.objectId = kLxCObjectChannel;
        e.id = settings.value("id").toUInt();
        e.deviceId = settings.value("device").toUInt();
        e.channel = settings.value("channel").toUInt();
        e.name = Text(settings, "name");
        if (e.id != 0)
            entries.push_back(e);
    }
    settings.endArray();
    m_entries.clear();
    // Going through Add lets a later row with the same id replace an earlier one.
    for (const LxCDirectoryEntry& e : entries)
        Add(e);
    return LXC_OK;
}

bool LxCDeviceDirectory::Find(unsigned objectId, unsigned id, LxCDirectoryEntry* entry) const
{
    for (const LxCDirectoryEntry& e : m_entries) {
        if (e.objectId == objectId && e.id == id) {
            if (entry)
                *entry = e;
            return true;
        }
    }
    return false;
}

int LxCRECGetDeviceURL(void* client, unsigned deviceId, CLxString* url)
{
    if (!client || !url)
        return LXC_EARG;
    LxCDirectoryEntry entry;
    if (!DirectoryOf(client)->Find(kLxCObjectDevice, deviceId, &entry))
        return LXC_ENOTFOUND;
    url->Copy(entry.url.empty() ? kLxCLocalDeviceUrl : entry.url.c_str());
    return LXC_OK;
}

int LxCGetDev(void* client, unsigned deviceId, INeltaDataDEV* device)
{
    if (!client || !device)
        return LXC_EARG;
    LxCDirectoryEntry entry;
    if (!DirectoryOf(client)->Find(kLxCObjectDevice, deviceId, &entry))
        return LXC_ENOTFOUND;
    // Sets the name too, though Load gives devices none, so it is empty unless Add supplied one.
    device->SetID(entry.id);
    device->SetGUID(entry.guid.c_str());
    device->SetAddress(entry.address.c_str());
    device->SetName(entry.name.c_str());
    return LXC_OK;
}

int LxCGetNeltaObject(void* client, unsigned objectId, unsigned id, INeltaData** object)
{
    if (!client || !object)
        return LXC_EARG;
    *object = nullptr;
    LxCDirectoryEntry entry;
    if (!DirectoryOf(client)->Find(objectId, id, &entry))
        return LXC_ENOTFOUND;
    // Find matched objectId, and Add takes only the two kinds, so any other objectId has already
    // returned LXC_ENOTFOUND and this else branch is a channel.
    if (objectId == kLxCObjectDevice) {
        INeltaDataDEV* device = INeltaDataDEV::CreateObject();
        // Fills the new record from the same device entry.
        LxCGetDev(client, id, device);
        *object = device;
    } else {
        INeltaDataCHN* channel = INeltaDataCHN::CreateObject();
        channel->SetID(entry.id);
        channel->SetDeviceID(entry.deviceId);
        channel->SetChannel(entry.channel);
        channel->SetName(entry.name.c_str());
        *object = channel;
    }
    return LXC_OK;
}
