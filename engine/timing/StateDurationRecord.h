#pragma once

#include <cstdint>
#include <limits>

namespace nwsinger2 {

// One state while its frame count is decided.
struct StateDurationRecord {
    static constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();

    double mean = 0.0;
    double variance = 0.0;
    uint64_t minimum = 0;
    uint64_t maximum = kUnbounded;
    uint64_t frames = 0;
};

}  // namespace nwsinger2
