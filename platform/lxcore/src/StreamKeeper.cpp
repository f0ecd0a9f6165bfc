/*
 * Brings a dropped live stream back. OnEnded, called from the player's thread, counts the loss,
 * sets a due time from the reconnect policy and wakes a worker thread that is started on the first
 * loss. Run then stops the core at once, which takes the old picture off, and starts it again when
 * m_due passes. All fields are guarded by m_m. m_op makes each Stop or Start of the core exclusive
 * with the caller's TakeOver, and m_generation drops any reopen decided before a TakeOver.
 */
#include "StreamKeeper.h"

#include "CLxStreamLogin.h"
#include "LxCoreDefs.h"
#include "NeltaDebug.h"
#include "PlayerCore.h"
#include "ReconnectPolicy.h"

#include <QRandomGenerator>

namespace lxcore
{

namespace
{

// A stream that opens and drops again within this time keeps its growing wait instead of starting over.
constexpr auto kSteady = std::chrono::seconds(10);

} // namespace

StreamKeeper::StreamKeeper(PlayerCore* core, Tell tell) : m_core(core), m_tell(std::move(tell)) {}

StreamKeeper::~StreamKeeper()
{
    Quit();
}

void StreamKeeper::Quit()
{
    {
        std::lock_guard<std::mutex> lk(m_m);
        m_quit = true;
        m_cv.notify_all();
    }
    // A thread cannot join itself, so when Quit runs on the keeper's own thread that thread is
    // detached instead.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    else if (m_thread.joinable())
        m_thread.detach();
}

void StreamKeeper::Follow(bool live, const std::string& url)
{
    std::lock_guard<std::mutex> lk(m_m);
    m_live = live;
    m_url = url;
    m_keeping = false;
}

void StreamKeeper::TakeOver(bool starting)
{
    {
        std::lock_guard<std::mutex> lk(m_m);
        // A new generation makes Run skip any clear or reopen it read before this call.
        ++m_generation;
        m_waiting = m_connecting = false;
        m_attempt = m_lastError = 0;
        m_keeping = starting && m_live;
    }
    // Taking and releasing m_op waits out a Stop or Start the keeper is running. Any later one
    // sees the new generation and is skipped.
    std::lock_guard<std::mutex> op(m_op);
}

// Takes a lost stream's picture off the view at once, then reopens it when its wait is over.
void StreamKeeper::Run()
{
    std::unique_lock<std::mutex> lk(m_m);
    while (!m_quit) {
        if (!m_waiting) {
            m_cv.wait(lk);
            continue;
        }
        // The first pass after a loss clears at once, without waiting for m_due. Later passes wait
        // for m_due and then reopen.
        const bool clear = !m_cleared;
        if (!clear && std::chrono::steady_clock::now() < m_due) {
            m_cv.wait_until(lk, m_due);
            continue;
        }
        const unsigned generation = m_generation;
        // m_m is let go before m_op is taken, so m_op is always locked first. The state is checked
        // again under both locks.
        lk.unlock();
        {
            std::lock_guard<std::mutex> op(m_op);
            std::unique_lock<std::mutex> check(m_m);
            // The caller stopped, closed or reopened the player meanwhile: its word wins.
            if (generation == m_generation && m_waiting && !m_quit) {
                if (clear) {
                    m_cleared = true;
                } else {
                    m_waiting = false;
                    m_connecting = true;
                }
                // The core is called without m_m held, so OnLogin, OnEnded and State can still run
                // meanwhile. m_op alone keeps TakeOver out.
                check.unlock();
                if (clear)
                    m_core->Stop();
                else
                    m_core->Start();
            }
        }
        lk.lock();
    }
}

void StreamKeeper::OnLogin(const std::string& url, int error, LxStreamReason why)
{
    int attempt;
    bool tell;
    {
        std::lock_guard<std::mutex> lk(m_m);
        // Only an open the keeper started carries a retry count; the caller's own open reports 0.
        attempt = m_connecting ? m_attempt : 0;
        m_lastError = error;
        // A failed open that is tried again is told by the loss event that follows, not as a refusal.
        tell = error == 0 || !m_keeping || !ReconnectPolicy::Retries(why);
        if (error == 0) {
            m_connecting = false;
            m_upSince = std::chrono::steady_clock::now();
        } else if (!ReconnectPolicy::Retries(why)) {
            m_keeping = false;
        }
    }
    if (!tell)
        return;
    CLxStreamLogin login(url.c_str(), error);
    login.retry = attempt;
    login.reason = error == 0 ? LxStreamReason::None : why;
    m_tell(LXEVENT_LOGIN_RESULT, &login);
}

bool StreamKeeper::OnEnded(LxStreamReason why)
{
    if (why == LxStreamReason::None)
        why = LxStreamReason::Other;
    std::string url;
    int attempt, delay, error;
    {
        std::lock_guard<std::mutex> lk(m_m);
        if (!m_live || !m_keeping || m_quit)
            return false;
        const auto now = std::chrono::steady_clock::now();
        // Example: a stream that played for 30 s before dropping starts over at attempt 1. A
        // stream that dropped after 4 s, or whose reopen never opened, goes on counting.
        if (!m_connecting && now - m_upSince >= kSteady)
            m_attempt = 0;
        m_connecting = false;
        attempt = ++m_attempt;
        delay = ReconnectPolicy::WaitMs(attempt, QRandomGenerator::global()->generateDouble());
        error = m_lastError;
        url = m_url;
        m_due = now + std::chrono::milliseconds(delay);
        m_waiting = true;
        // With m_cleared false, Run stops the core first and only then waits for m_due.
        m_cleared = false;
        // The worker starts on the first loss and lives until Quit.
        if (!m_thread.joinable())
            m_thread = std::thread(&StreamKeeper::Run, this);
        m_cv.notify_all();
    }
    NELTA_LOG(NELTA_DBG_NOTICE, "a stream is away (reason %d), try %d in %d ms", int(why), attempt, delay);
    CLxStreamLogin lost(url.c_str(), error);
    lost.retry = attempt;
    lost.retryDelayMs = delay;
    lost.reason = why;
    m_tell(LXEVENT_STREAM_LOST, &lost);
    return true;
}

uint32_t StreamKeeper::State(uint32_t st)
{
    std::lock_guard<std::mutex> lk(m_m);
    // LXSTATE_END counts too, so an end heard before m_waiting is set already reads as a retry.
    // Example: END becomes OPEN | RETRY, with IDLE, END and ERROR removed.
    if (m_live && m_keeping && (m_waiting || m_connecting || (st & LXSTATE_END)))
        st = (st & ~(LXSTATE_IDLE | LXSTATE_END | LXSTATE_ERROR)) | LXSTATE_OPEN | LXSTATE_RETRY;
    return st;
}

} // namespace lxcore
