/*
 * Declares the channel record, kind 258. It is made only through CreateObject and ends only
 * through Release, because its constructor and destructor are protected. The numbers are atomics,
 * and only the name sits behind m_lock.
 */
#pragma once

#include "INeltaData.h"

#include <mutex>
#include <string>

// A channel record: one video input of a device.
class INeltaDataCHN : public INeltaData
{
public:
    static constexpr unsigned kObjectId = 258;

    static INeltaDataCHN* CreateObject();

    unsigned GetDeviceID() const;
    void SetDeviceID(unsigned deviceId);
    unsigned GetChannel() const;
    void SetChannel(unsigned channel);
    // UTF-8; valid until the next SetName.
    const char* GetName() const;
    void SetName(const char* name);
    unsigned GetStreamCount() const;
    void SetStreamCount(unsigned count);

protected:
    INeltaDataCHN();
    ~INeltaDataCHN() override = default;

private:
    mutable std::mutex m_lock;
    std::string m_name;
    std::atomic<unsigned> m_deviceId{0};
    std::atomic<unsigned> m_channel{0};
    std::atomic<unsigned> m_streamCount{0};
};
