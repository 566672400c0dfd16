#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The score's time base: int ticks at 960 per quarter note, so one tick lasts
// 60 / (960 x bpm) = 0.0625 / bpm seconds and one second holds bpm x 16 ticks.
namespace TickTime {

inline constexpr int kTicksPerQuarterNote = 960;
inline constexpr int kTicksPerWholeNote = 3840;
inline constexpr double kDefaultBpm = 120.0;
inline constexpr double kSecondsPerTickAtOneBpm = 0.0625;
inline constexpr double kTicksPerSecondAtOneBpm = 16.0;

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
