/*
 * Implements the panel-cell record. The numbers are atomics that are read and stored directly. The
 * URL and password accessors return references to the record's own strings, so callers read and
 * edit those strings in place without any lock.
 */
#include "INeltaDataPanelGrid.h"

INeltaDataPanelGrid::INeltaDataPanelGrid() : INeltaData(kObjectId) {}

INeltaDataPanelGrid::~INeltaDataPanelGrid() = default;

INeltaDataPanelGrid* INeltaDataPanelGrid::CreateObject()
{
    return new INeltaDataPanelGrid();
}

unsigned INeltaDataPanelGrid::GetDevID() const
{
    return m_deviceId.load();
}

void INeltaDataPanelGrid::SetDevID(unsigned deviceId)
{
    m_deviceId.store(deviceId);
}

unsigned INeltaDataPanelGrid::GetChannel() const
{
    return m_channel.load();
}

void INeltaDataPanelGrid::SetChannel(unsigned channel)
{
    m_channel.store(channel);
}

unsigned INeltaDataPanelGrid::GetStream() const
{
    return m_stream.load();
}

void INeltaDataPanelGrid::SetStream(unsigned stream)
{
    m_stream.store(stream);
}

// This non-const accessor is how the filler assigns the URL, by writing straight into m_url.
std::string& INeltaDataPanelGrid::StreamURL()
{
    return m_url;
}

const std::string& INeltaDataPanelGrid::StreamURL() const
{
    return m_url;
}

std::string& INeltaDataPanelGrid::StreamPwd()
{
    return m_password;
}

const std::string& INeltaDataPanelGrid::StreamPwd() const
{
    return m_password;
}
