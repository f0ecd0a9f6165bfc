#pragma once

#include "INeltaData.h"

#include <atomic>
#include <string>

// What one video-panel cell shows about its stream: the device, channel and stream, and the stream's
// address with the password that opens it. The texts are 8-bit and handed out by reference, so the
// record is filled and read on one thread (the GUI thread of the panel that owns it).
class INeltaDataPanelGrid : public INeltaData
{
public:
    static constexpr unsigned kObjectId = 0x0100 + 16;

    static INeltaDataPanelGrid* CreateObject();

    unsigned GetDevID() const;
    void SetDevID(unsigned deviceId);
    unsigned GetChannel() const;
    void SetChannel(unsigned channel);
    // 1 is the main stream, anything else a sub stream.
    unsigned GetStream() const;
    void SetStream(unsigned stream);

    std::string& StreamURL();
    const std::string& StreamURL() const;
    std::string& StreamPwd();
    const std::string& StreamPwd() const;

protected:
    INeltaDataPanelGrid();
    ~INeltaDataPanelGrid() override;

private:
    std::atomic<unsigned> m_deviceId{0};
    std::atomic<unsigned> m_channel{0};
    std::atomic<unsigned> m_stream{0};
    std::string m_url;
    std::string m_password;
};
