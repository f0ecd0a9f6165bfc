#pragma once

#include <chrono>
#include <cstdint>

namespace lxcore
{

// A playing view's place in the picture period. Views resumed, sped up or opened together would otherwise decode
// and show their pictures in the same instant of every period: the cores are crowded for part of it and idle for
// the rest, and a seek's catch-up meets the crowd at every picture. Each view holds a slot while it plays; a new one
// takes the middle of the widest gap between those held, so that any number of views spread evenly.
class PaceSlot
{
public:
    using Clock = std::chrono::steady_clock;

    static PaceSlot Take();

    PaceSlot() = default;
    ~PaceSlot();
    PaceSlot(PaceSlot&& other) noexcept;
    PaceSlot& operator=(PaceSlot&& other) noexcept;
    PaceSlot(const PaceSlot&) = delete;
    PaceSlot& operator=(const PaceSlot&) = delete;

    // Where in the period the slot comes: from 0 up to, not including, 1.
    double Phase() const;
    // The first instant at or after `after` at which the slot comes round, for pictures `periodUs` apart. All slots
    // count their periods from one instant of the process, so that the gaps between them hold.
    Clock::time_point Next(Clock::time_point after, int64_t periodUs) const;

private:
    // A fraction of the period, in 2^-32ths.
    uint32_t m_phase = 0;
    bool m_held = false;
};

} // namespace lxcore
