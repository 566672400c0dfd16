#pragma once

#include <vector>

namespace cantelo {

// The host's tempo map as tempo marks: each segment between two of the host's tempo
// entries becomes a mark at the segment's start with the segment's mean tempo; the last
// entry only closes the last segment. Ticks are the score's.
struct HostTempoEntry {
    double seconds = 0.0;
    double quarters = 0.0;
};

struct HostTempoMark {
    int tick = 0;
    double bpm = 0.0;
};

// A segment whose time does not move forward, or whose tempo is not a finite positive
// number, gives no mark. A tick is rounded to the nearest, halves away from zero, and
// held within 32 bits.
std::vector<HostTempoMark> TempoMarksFromHostTempoMap(const std::vector<HostTempoEntry>& entries);

}  // namespace cantelo
