#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/DurationListChange.h"

namespace nwsinger2 {

// The end frames of the last read of the durations, so that the next read hands
// out only the stretch in which it differs from them. A duration is its end
// frame times the seconds per frame; the stretch is the one the two lists of
// seconds differ in, to the bit.
class LastReadDurations {
public:
    // The count end frames as seconds: where the last read's frames are held
    // with the same seconds per frame, only the values of the stretch told in
    // change go into out; otherwise every value, and change is not known. The
    // frames are held for the next read.
    void Read(const uint64_t* frames, uint64_t count, double secondsPerFrame, DurationListChange& change,
              std::vector<double>& out);
    // The next read hands out every value.
    void Forget() { held_ = false; }

private:
    std::vector<uint64_t> frames_;
    double secondsPerFrame_ = 0.0;
    bool held_ = false;
};

}  // namespace nwsinger2
