#pragma once

#include <atomic>
#include <cstdint>

namespace lxlive
{

// Tries an open again that a busy server refused (503: a camera still taking the last session down): a few times
// within the open, after short waits with a little jitter so that many views do not knock at once, and no longer
// than the view's stop flag allows.
class BusyRetry
{
public:
    explicit BusyRetry(const std::atomic<bool>* stop) : m_stop(stop) {}
    // Waits before the next try; false when the tries are spent or the view stops meanwhile.
    bool Again();
    int Tries() const { return m_tries; }

    // Tries after the first, and the wait before the first of them (each later one waits twice as long).
    static constexpr int kMostTries = 4;
    static constexpr int64_t kFirstWaitUs = 250000;

private:
    const std::atomic<bool>* m_stop;
    int m_tries = 0;
};

} // namespace lxlive
