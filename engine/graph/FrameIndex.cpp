/*
 * Rounds a time in seconds to the nearest frame index and clamps it at both ends.
 */
#include "engine/graph/FrameIndex.h"

#include <limits>

namespace nwsinger2 {

uint64_t SecondsToFrameIndex(double seconds, double framesPerSecond) {
    constexpr uint64_t kLast = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (!(seconds > 0.0)) return 0;
    const double frames = seconds * framesPerSecond + 0.5;
    // As a double kLast rounds up to 2^63, so whatever passes this test fits the cast. The negated
    // form sends NaN to kLast too.
    if (!(frames < static_cast<double>(kLast))) return kLast;
    return static_cast<uint64_t>(frames);
}

}  // namespace nwsinger2
