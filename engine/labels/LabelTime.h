#pragma once

#include <type_traits>

namespace nwsinger2 {

// The times of one label entry, in seconds. Plain data, copied as bytes: a
// label holds one per phoneme and every edit copies them all.
class LabelTime {
public:
    // What an entry's duration holds before any timing stage has run.
    static constexpr double kNoDuration = -10000000000.0;
    static constexpr double kNotGiven = -1.0;

    LabelTime() = default;
    LabelTime(double begin, double end, double duration, double auxiliary)
        : begin(begin), end(end), duration(duration), auxiliary(auxiliary) {}

    // Start and end of the phoneme's note, or kNotGiven.
    double begin = kNotGiven;
    double end = kNotGiven;
    double duration = kNoDuration;
    double auxiliary = 0.0;
};

static_assert(std::is_trivially_copyable_v<LabelTime>);

}  // namespace nwsinger2
