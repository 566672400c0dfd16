#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace nwsinger2 {

// The whole frames in a time in seconds: samplingFrequency × seconds ÷
// framePeriod, truncated. A time that is not positive, or no frame period,
// gives 0 (no prefetching); a time beyond every frame count gives the
// largest one.
inline uint64_t FramesInSeconds(uint64_t samplingFrequency, uint64_t framePeriod, double seconds) {
    if (framePeriod == 0 || !(seconds > 0.0)) return 0;
    const double frames = static_cast<double>(samplingFrequency) * seconds / static_cast<double>(framePeriod);
    if (!(frames < 18446744073709551616.0)) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(frames);
}

}  // namespace nwsinger2
