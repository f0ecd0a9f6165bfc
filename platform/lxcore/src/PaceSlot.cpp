#include "PaceSlot.h"

#include <mutex>
#include <set>
#include <utility>

namespace lxcore
{

namespace
{

constexpr uint64_t kWhole = uint64_t(1) << 32;

struct HeldSlots {
    std::mutex m;
    std::multiset<uint32_t> phases;
};

HeldSlots& Held()
{
    // Never destroyed: a view's thread may end during exit.
    static HeldSlots* held = new HeldSlots;
    return *held;
}

void Give(uint32_t phase)
{
    HeldSlots& held = Held();
    std::lock_guard<std::mutex> lk(held.m);
    const auto it = held.phases.find(phase);
    if (it != held.phases.end())
        held.phases.erase(it);
}

} // namespace

PaceSlot PaceSlot::Take()
{
    HeldSlots& held = Held();
    std::lock_guard<std::mutex> lk(held.m);
    PaceSlot slot;
    slot.m_held = true;
    if (held.phases.size() == 1) {
        slot.m_phase = static_cast<uint32_t>((*held.phases.begin() + kWhole / 2) % kWhole);
    } else if (!held.phases.empty()) {
        // The gap after the last slot runs round to the first.
        uint64_t widest = 0;
        uint64_t from = 0;
        uint64_t previous = *held.phases.rbegin();
        for (const uint32_t phase : held.phases) {
            const uint64_t gap = (phase + kWhole - previous) % kWhole;
            if (gap > widest) {
                widest = gap;
                from = previous;
            }
            previous = phase;
        }
        slot.m_phase = static_cast<uint32_t>((from + widest / 2) % kWhole);
    }
    held.phases.insert(slot.m_phase);
    return slot;
}

PaceSlot::~PaceSlot()
{
    if (m_held)
        Give(m_phase);
}

PaceSlot::PaceSlot(PaceSlot&& other) noexcept : m_phase(other.m_phase), m_held(std::exchange(other.m_held, false)) {}

PaceSlot& PaceSlot::operator=(PaceSlot&& other) noexcept
{
    if (this != &other) {
        if (m_held)
            Give(m_phase);
        m_phase = other.m_phase;
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

double PaceSlot::Phase() const
{
    return double(m_phase) / double(kWhole);
}

PaceSlot::Clock::time_point PaceSlot::Next(Clock::time_point after, int64_t periodUs) const
{
    static const Clock::time_point origin = Clock::now();
    const int64_t period = periodUs > 0 ? periodUs : 1;
    const int64_t offset = static_cast<int64_t>((uint64_t(m_phase) * uint64_t(period)) >> 32);
    const int64_t since = std::chrono::duration_cast<std::chrono::microseconds>(after - origin).count();
    // Periods from the origin to the first slot at or after `after`, rounded up (down for a negative count).
    const int64_t d = since - offset;
    const int64_t periods = d >= 0 ? (d + period - 1) / period : -((-d) / period);
    auto slot = origin + std::chrono::microseconds(offset + periods * period);
    // Microseconds round down: the slot never comes before `after`.
    return slot < after ? slot + std::chrono::microseconds(period) : slot;
}

} // namespace lxcore
