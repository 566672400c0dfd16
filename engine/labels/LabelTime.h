#pragma once

namespace nwsinger2 {

// The times of one label entry, in seconds.
class LabelTime {
public:
    // What an entry's duration holds before any timing stage has run.
    static constexpr double kNoDuration = -10000000000.0;
    static constexpr double kNotGiven = -1.0;

    LabelTime() = default;
    LabelTime(double begin, double end, double duration, double auxiliary)
        : begin(begin), end(end), duration(duration), auxiliary(auxiliary) {}
    LabelTime(const LabelTime&) = default;
    LabelTime& operator=(const LabelTime&) = default;
    virtual ~LabelTime() = default;

    // Start and end of the phoneme's note, or kNotGiven.
    double begin = kNotGiven;
    double end = kNotGiven;
    double duration = kNoDuration;
    double auxiliary = 0.0;
};

}  // namespace nwsinger2
