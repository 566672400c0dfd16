#include "engine/graph/LabelTimeInFrames.h"

#include <cstdint>
#include <limits>

#include "engine/labels/AnalyzedLabel.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

namespace {

// ln 2 / 1200: a cent as a log F0 step.
constexpr double kLogF0PerCent = 0.0005776226504666212;

// Two times at once, in the compiler's vectors; each lane gives the bits
// its scalar product and choice would.
using TimePair = double __attribute__((vector_size(2 * sizeof(double))));
using TimePairMask = decltype(TimePair{} > TimePair{});

TimePair Choose(TimePairMask chosen, TimePair yes, TimePair no) {
    return reinterpret_cast<TimePair>((chosen & reinterpret_cast<TimePairMask>(yes)) |
                                      (~chosen & reinterpret_cast<TimePairMask>(no)));
}

// Begin and end in frames where positive, else as they are; a negative
// duration (NoValue among them) becomes NoValue, any other one frames; the
// cents are always multiplied, a zero of either sign staying the zero it was.
// No lane of the cents is ever below minus infinity, so the duration's test
// leaves them their product.
class InFrames {
public:
    explicit InFrames(double framesPerSecond)
        : ends_{framesPerSecond, framesPerSecond}, lengths_{framesPerSecond, kLogF0PerCent} {}

    void Set(LabelTime& time) const {
        const TimePair ends{time.begin, time.end};
        const TimePair lengths{time.duration, time.auxiliary};
        const TimePair endFrames = Choose(ends > TimePair{0.0, 0.0}, ends * ends_, ends);
        const TimePair lengthFrames = Choose(lengths < TimePair{0.0, -std::numeric_limits<double>::infinity()},
                                             TimePair{NoValue, NoValue}, lengths * lengths_);
        time = LabelTime(endFrames[0], endFrames[1], lengthFrames[0], lengthFrames[1]);
    }

private:
    const TimePair ends_;
    const TimePair lengths_;
};

}  // namespace

LabelTime LabelTimeInFrames(const LabelTime& seconds, double framesPerSecond) {
    LabelTime frames = seconds;
    InFrames(framesPerSecond).Set(frames);
    return frames;
}

void SetTimesInFrames(AnalyzedLabel& label, double framesPerSecond) {
    const InFrames inFrames(framesPerSecond);
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        LabelTime time(label.GetBeginTime(i), label.GetEndTime(i), label.GetDuration(i), label.GetAuxiliaryTime(i));
        inFrames.Set(time);
        label.SetTime(i, time);
    }
}

}  // namespace nwsinger2
