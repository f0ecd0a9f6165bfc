/*
 * Implements the reference-counted base record and three of its kinds: text, device and channel.
 * Each kind fixes its object id in its constructor and is made by a static CreateObject that gives
 * the caller the first reference. Since the destructors are protected, a record ends only through
 * Release. The device record guards all of its fields with one mutex, the channel record guards
 * only its name and keeps its numbers in atomics, and the text record has no lock.
 */
#include "INeltaData.h"

#include "INeltaDataCHN.h"
#include "INeltaDataDEV.h"
#include "INeltaText.h"

INeltaData::INeltaData(unsigned objectId, unsigned id) : m_objectId(objectId), m_id(id) {}

INeltaData::~INeltaData() = default;

unsigned INeltaData::GetID() const
{
    return m_id.load();
}

void INeltaData::SetID(unsigned id)
{
    m_id.store(id);
}

unsigned INeltaData::GetObjectID() const
{
    return m_objectId;
}

// Returns the count after the increment, for example 2 when the first extra holder takes its
// reference.
int INeltaData::AddRef()
{
    return m_refs.fetch_add(1) + 1;
}

int INeltaData::Release()
{
    // fetch_sub returns the count from before, so only the last holder sees 0 and deletes. A
    // record is created at 1, a list's AddRef makes 2, the creator's Release leaves 1, and the
    // list's Release deletes it.
    const int left = m_refs.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}

int INeltaData::GetRefCount() const
{
    return m_refs.load();
}

// A null text is stored as an empty string, so GetText never returns null.
INeltaText::INeltaText(const char* text) : INeltaData(kObjectId), m_text(text ? text : "") {}

INeltaText* INeltaText::CreateObject(const char* text)
{
    return new INeltaText(text);
}

const char* INeltaText::GetText() const
{
    return m_text.c_str();
}

void INeltaText::SetText(const char* text)
{
    m_text = text ? text : "";
}

INeltaDataDEV::INeltaDataDEV() : INeltaData(kObjectId) {}

INeltaDataDEV* INeltaDataDEV::CreateObject()
{
    return new INeltaDataDEV();
}

const char* INeltaDataDEV::GetGUID() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_guid.c_str();
}

void INeltaDataDEV::SetGUID(const char* guid)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Null becomes the empty string, as in every text setter here.
    m_guid = guid ? guid : "";
}

const char* INeltaDataDEV::GetName() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_name.c_str();
}

void INeltaDataDEV::SetName(const char* name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_name = name ? name : "";
}

const char* INeltaDataDEV::GetAddress() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_address.c_str();
}

void INeltaDataDEV::SetAddress(const char* address)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_address = address ? address : "";
}

unsigned short INeltaDataDEV::GetPort() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_port;
}

void INeltaDataDEV::SetPort(unsigned short port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_port = port;
}

unsigned INeltaDataDEV::GetType() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_type;
}

void INeltaDataDEV::SetType(unsigned type)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_type = type;
}

unsigned INeltaDataDEV::GetChannelCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_channelCount;
}

void INeltaDataDEV::SetChannelCount(unsigned count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_channelCount = count;
}

// Unlike the device record, the numbers here are atomics that need no lock, and only the name is
// read and written under m_lock.
INeltaDataCHN::INeltaDataCHN() : INeltaData(kObjectId) {}

INeltaDataCHN* INeltaDataCHN::CreateObject()
{
    return new INeltaDataCHN();
}

unsigned INeltaDataCHN::GetDeviceID() const
{
    return m_deviceId.load();
}

void INeltaDataCHN::SetDeviceID(unsigned deviceId)
{
    m_deviceId.store(deviceId);
}

unsigned INeltaDataCHN::GetChannel() const
{
    return m_channel.load();
}

void INeltaDataCHN::SetChannel(unsigned channel)
{
    m_channel.store(channel);
}

const char* INeltaDataCHN::GetName() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_name.c_str();
}

void INeltaDataCHN::SetName(const char* name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_name = name ? name : "";
}

unsigned INeltaDataCHN::GetStreamCount() const
{
    return m_streamCount.load();
}

void INeltaDataCHN::SetStreamCount(unsigned count)
{
    m_streamCount.store(count);
}
