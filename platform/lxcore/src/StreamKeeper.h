#pragma once

#include "LxStreamReason.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace lxcore
{

class PlayerCore;

// Keeps a player's live stream on screen: a stream that drops, or that does not open, is taken off the view at once
// and opened again after the reconnect policy's wait, until the caller starts, stops, closes or reopens the player.
// A refusal the policy does not try again is told as the open's result and left to the person at the screen. The
// player's thread tells it opens and ends, the caller's thread takes the player over, and its own thread reopens.
class StreamKeeper
{
public:
    // Tells the player's receivers an event (LXEVENT_*) with a CLxStreamLogin.
    using Tell = std::function<void(unsigned code, void* payload)>;

    StreamKeeper(PlayerCore* core, Tell tell);
    ~StreamKeeper();
    StreamKeeper(const StreamKeeper&) = delete;
    StreamKeeper& operator=(const StreamKeeper&) = delete;

    // What the player holds now: one stream URL (live), or files.
    void Follow(bool live, const std::string& url);
    // The caller takes the player over (start, stop, open, close): no reopen is pending or runs once this returns.
    // After a start the keeper keeps the stream.
    void TakeOver(bool starting);
    // Ends the keeper's thread; nothing is reopened after it.
    void Quit();

    // From the player's thread: an open's result, 0 or the code and why.
    void OnLogin(const std::string& url, int error, LxStreamReason why);
    // From the player's thread: play ended. False when the keeper does not bring it back (the caller tells the end).
    bool OnEnded(LxStreamReason why);
    // The player's state as its caller reads it: a stream being brought back reads LXSTATE_OPEN | LXSTATE_RETRY.
    uint32_t State(uint32_t coreState);

private:
    void Run();

    PlayerCore* const m_core;
    const Tell m_tell;
    std::mutex m_m;
    std::condition_variable m_cv;
    std::string m_url;
    bool m_live = false;       // the player holds one stream URL
    bool m_keeping = false;    // started by the caller, and not refused for good since
    bool m_waiting = false;    // lost; reopened at m_due
    bool m_cleared = false;    // the lost stream's picture is taken off the view
    bool m_connecting = false; // reopened, its open not yet heard
    int m_attempt = 0;         // reopens since the stream last played steadily
    int m_lastError = 0;
    std::chrono::steady_clock::time_point m_due;
    std::chrono::steady_clock::time_point m_upSince;
    unsigned m_generation = 0;
    bool m_quit = false;
    std::thread m_thread;
    // One Stop or Start of the core at a time: the keeper's or the caller's.
    std::mutex m_op;
};

} // namespace lxcore
