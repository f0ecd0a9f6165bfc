#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lxcore
{

// Cuts wall-clock ranges out of local recordings and remuxes them, without re-encoding, into one file
// (mp4, avi or .orv), on an export thread. The counters are safe to read from any thread.
class ClipExporter
{
public:
    struct Piece {
        std::string path;
        int64_t fromMs = 0; // wall-clock range; 0 and 0 take the whole file
        int64_t toMs = 0;
        int64_t wallStartMs = 0; // wall-clock start of the file, 0 to read it from the file
        int channel = 0;
        int stream = 0;
        std::string cuid;
    };

    ClipExporter(std::vector<Piece> pieces, std::string target, std::string container);
    ~ClipExporter();

    // Runs once on the export thread when the cut has ended, after the result is readable. Set before Start.
    void SetOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }
    int Start();
    // Ends the cut and waits; an unfinished file is removed.
    void Stop();
    // Stop, and the finished file removed as well.
    void Discard();

    // The name asked for; once the cut is finished and written, the name it took (the next free one when that
    // name was in use).
    const std::string& Target() const { return m_done && !m_written.empty() ? m_written : m_target; }
    bool Running() const { return m_running; }
    bool Finished() const { return m_done; }
    int Error() const { return m_error; }
    unsigned Progress() const { return m_progress; }
    uint64_t Bytes() const { return m_bytes; }
    uint64_t Bitrate() const { return m_bitrate; }

private:
    int Run();

    std::vector<Piece> m_pieces;
    std::string m_target;
    // Set by the export job before it marks the cut finished.
    std::string m_written;
    std::string m_container;
    std::function<void()> m_onFinished;
    // Whether the job posted by Start has yet to return; Stop waits for it.
    std::mutex m_jobLock;
    std::condition_variable m_jobEnded;
    bool m_jobPending = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_error{0};
    std::atomic<unsigned> m_progress{0};
    std::atomic<uint64_t> m_bytes{0};
    std::atomic<uint64_t> m_bitrate{0};
    std::atomic<bool> m_madeTarget{false};
};

} // namespace lxcore
