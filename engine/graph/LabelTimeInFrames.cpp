#include "engine/graph/LabelTimeInFrames.h"

#include <cstdint>

#include "engine/labels/AnalyzedLabel.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

namespace {

// ln 2 / 1200: a cent as a log F0 step.
constexpr double kLogF0PerCent = 0.0005776226504666212;

double SecondsToFrames(double seconds, double framesPerSecond) {
    return seconds > 0.0 ? seconds * framesPerSecond : seconds;
}

// A zero of either sign multiplied stays the zero it was, so the cents need
// no test; NoValue is negative, so the duration's test for it is the test for
// a negative one.
void SetInFrames(LabelTime& time, double framesPerSecond) {
    time.begin = SecondsToFrames(time.begin, framesPerSecond);
    time.end = SecondsToFrames(time.end, framesPerSecond);
    time.duration = time.duration < 0.0 ? NoValue : time.duration * framesPerSecond;
    time.auxiliary *= kLogF0PerCent;
}

}  // namespace

LabelTime LabelTimeInFrames(const LabelTime& seconds, double framesPerSecond) {
    LabelTime frames = seconds;
    SetInFrames(frames, framesPerSecond);
    return frames;
}

void SetTimesInFrames(AnalyzedLabel& label, double framesPerSecond) {
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        LabelTime time(label.GetBeginTime(i), label.GetEndTime(i), label.GetDuration(i), label.GetAuxiliaryTime(i));
        SetInFrames(time, framesPerSecond);
        label.SetTime(i, time);
    }
}

}  // namespace nwsinger2
