/*
 * Converts neighbouring pairs of host tempo entries into tick and BPM marks, skipping pairs that
 * give no usable tempo.
 */
#include "app/araplugin/HostTempoMap.h"

#include <cmath>
#include <limits>

#include "app/common/TickTime.h"

namespace cantelo {

namespace {

constexpr double kSecondsPerMinute = 60.0;

int TickOfQuarters(double quarters) {
    const double tick = std::round(quarters * TickTime::kTicksPerQuarterNote);
    // Both bounds are tested before the cast, because converting an out-of-range double to int is
    // undefined behaviour.
    if (tick >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (tick <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(tick);
}

}  // namespace

std::vector<HostTempoMark> TempoMarksFromHostTempoMap(const std::vector<HostTempoEntry>& entries) {
    std::vector<HostTempoMark> marks;
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        const HostTempoEntry& from = entries[i];
        const HostTempoEntry& to = entries[i + 1];
        const double seconds = to.seconds - from.seconds;
        if (!std::isfinite(from.quarters) || !std::isfinite(seconds) || !(seconds > 0.0)) continue;
        // For entries at 0 s, 0 quarters and 2 s, 4 quarters, this gives 4 * 60 / 2 = 120 BPM,
        // marked at tick 0.
        const double bpm = (to.quarters - from.quarters) * kSecondsPerMinute / seconds;
        if (!std::isfinite(bpm) || !(bpm > 0.0)) continue;
        marks.push_back({TickOfQuarters(from.quarters), bpm});
    }
    return marks;
}

}  // namespace cantelo
