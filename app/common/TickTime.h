#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/api/INWScore.h"

namespace cantelo {

// The engine's time base as int ticks: one tick lasts 60 / (ticks per quarter x bpm)
// seconds, and one second holds bpm x ticks per quarter / 60 ticks.
namespace TickTime {

inline constexpr int kTicksPerQuarterNote = static_cast<int>(nwsinger2::kTicksPerQuarterNote);
inline constexpr int kTicksPerWholeNote = 4 * kTicksPerQuarterNote;
inline constexpr double kDefaultBpm = 120.0;
inline constexpr double kSecondsPerTickAtOneBpm = 60.0 / kTicksPerQuarterNote;
inline constexpr double kTicksPerSecondAtOneBpm = kTicksPerQuarterNote / 60.0;

// A tempo of 0 lets no time pass.
inline double TicksToSeconds(int64_t ticks, double bpm) {
    return bpm == 0.0 ? 0.0 : static_cast<double>(ticks) * kSecondsPerTickAtOneBpm / bpm;
}

inline double SecondsToTicks(double seconds, double bpm) {
    return seconds * bpm * kTicksPerSecondAtOneBpm;
}

// Sums and products of ticks are taken in 64 bits and brought back into the int range.
inline int ClampToInt(int64_t ticks) {
    return static_cast<int>(
        std::clamp<int64_t>(ticks, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Nearest integer, halves away from zero; far beyond the int range (or not a number) the
// result is only kept clear of overflow, ClampToInt then finishes the job.
inline int64_t RoundHalfAwayFromZero(double value) {
    constexpr double kLimit = 4.0e18;
    if (std::isnan(value)) return 0;
    return static_cast<int64_t>(std::round(std::clamp(value, -kLimit, kLimit)));
}

}  // namespace TickTime

}  // namespace cantelo
