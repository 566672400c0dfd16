#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace nwsinger2 {

// A non-negative frame value as a whole frame count (the fraction dropped),
// saturating instead of converting what an unsigned count cannot hold: NaN
// and negative values give 0, values at or beyond 2^64 give the largest count.
inline uint64_t TruncateToFrameCount(double value) {
    constexpr double kBeyondLargest = 18446744073709551616.0;  // 2^64
    if (!(value > 0.0)) return 0;
    if (value >= kBeyondLargest) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(value);
}

}  // namespace nwsinger2
