#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <vector>

// The time that keeps an entry however old the others are.
constexpr qint64 kNeltaKeepEntry = std::numeric_limits<qint64>::max();

// Bounds a table of recent entries (addresses, names) that outside input grows: drops the older half by the
// time timeOf(iterator) gives, exactly half however many entries share one time; entries timed
// kNeltaKeepEntry always stay. Works on QHash and std::map alike.
template <typename Table, typename TimeOf> void NeltaDropOldestHalf(Table& table, TimeOf timeOf)
{
    std::vector<qint64> times;
    times.reserve(size_t(table.size()));
    for (auto it = table.begin(); it != table.end(); ++it)
        times.push_back(timeOf(it));
    if (times.empty())
        return;
    size_t toDrop = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + long(toDrop), times.end());
    const qint64 cut = times[toDrop];
    // Everything older than the cut goes; of the entries at the cut, as many as make up the half.
    size_t atCut = toDrop - size_t(std::count_if(times.begin(), times.end(), [cut](qint64 t) { return t < cut; }));
    for (auto it = table.begin(); it != table.end() && toDrop > 0;) {
        const qint64 t = timeOf(it);
        if (t != kNeltaKeepEntry && (t < cut || (t == cut && atCut > 0))) {
            atCut -= t == cut;
            --toDrop;
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}
