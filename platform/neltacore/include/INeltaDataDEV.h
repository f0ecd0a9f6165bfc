#pragma once

#include "INeltaData.h"

#include <mutex>
#include <string>

// A device record: identity and address of one recorder or camera known to the client.
class INeltaDataDEV : public INeltaData
{
public:
    static constexpr unsigned kObjectId = 257;

    static INeltaDataDEV* CreateObject();

    // Texts are UTF-8; the returned pointers stay valid until the next setter of the same field.
    const char* GetGUID() const;
    void SetGUID(const char* guid);
    const char* GetName() const;
    void SetName(const char* name);
    const char* GetAddress() const;
    void SetAddress(const char* address);
    unsigned short GetPort() const;
    void SetPort(unsigned short port);
    unsigned GetType() const;
    void SetType(unsigned type);
    unsigned GetChannelCount() const;
    void SetChannelCount(unsigned count);

protected:
    INeltaDataDEV();
    ~INeltaDataDEV() override = default;

private:
    mutable std::mutex m_lock;
    std::string m_guid;
    std::string m_name;
    std::string m_address;
    unsigned short m_port = 0;
    unsigned m_type = 0;
    unsigned m_channelCount = 0;
};
