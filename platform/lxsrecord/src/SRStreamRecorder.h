#pragma once

#include "LxFSStore.h"
#include "LxSRecord.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Records one stream of one channel: reads its source (a local file played in a loop at its own pace, or a stream
// URL), remuxes every packet unchanged into .orv files on the recorder disks, one file per fileSeconds, and enters
// each finished file into its disk's index.
class SRStreamRecorder
{
public:
    SRStreamRecorder(uint16_t channel, uint8_t stream, std::string cuid, std::string source, uint16_t recordType,
                     uint32_t fileSeconds);
    ~SRStreamRecorder();

    void Start();
    // Ends the current file (entered into the index) and joins the thread.
    void Stop();

    // A snapshot of the stream's codecs, size, rates and counts for the channel table; whether it records is the
    // store's to say (LxFSStore::Writers), and state is left idle here.
    IDalixStreamInfo::tag_STMDATA Data() const;

private:
    struct Output;

    void Run();
    bool RunSource();
    bool Wait(int ms);
    static int Interrupt(void* self);

    const uint16_t m_channel;
    const uint8_t m_stream;
    const std::string m_cuid;
    const std::string m_source;
    const uint16_t m_recordType;
    const uint32_t m_fileSeconds;

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_waitLock;
    std::condition_variable m_wake;

    mutable std::mutex m_dataLock;
    IDalixStreamInfo::tag_STMDATA m_data{};
};
