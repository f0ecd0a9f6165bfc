/*
 * Waits before another try: each call waits twice as long as the last plus up to a quarter more at
 * random, sleeping in short slices so a set stop flag ends it early.
 */
#include "BusyRetry.h"

#include "SteadyClock.h"

#include <QRandomGenerator>

#include <algorithm>
#include <thread>

namespace lxlive
{

bool BusyRetry::Again()
{
    if (m_tries >= kMostTries)
        return false;
    const int64_t wait = kFirstWaitUs << m_tries;
    ++m_tries;
    const int64_t until = SteadyUs() + wait + int64_t(QRandomGenerator::global()->bounded(quint32(wait / 4)));
    for (int64_t now = SteadyUs(); now < until; now = SteadyUs()) {
        if (m_stop && m_stop->load())
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(std::min(until - now, kStopSliceUs)));
    }
    // False when the flag was set during the last slice, so a stopped caller does not try again.
    return !(m_stop && m_stop->load());
}

} // namespace lxlive
