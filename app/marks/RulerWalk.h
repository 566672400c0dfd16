#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "app/common/TickTime.h"
#include "app/editorbase/TickAxis.h"

namespace cantelo {

// The measure ruler's walk over the time signatures: every visible beat with its
// place, whether it starts a measure, the measure's number and whether the number
// is shown, and the letters of the hidden lanes that have a mark inside the beat.
namespace RulerWalk {

struct Signature {
    int clock = 0;
    int beats = 4;
    int beatType = 4;
};

// The marks of one hidden lane, by clock in ascending order, and its letter.
struct HiddenLane {
    juce::String letter;
    std::vector<int> clocks;
};

struct Beat {
    int clock = 0;
    double x = 0.0;
    double width = 0.0;
    bool startsMeasure = false;
    // The number of the measure the beat lies in; the song's first measure is 1.
    int measure = 0;
    bool showsNumber = false;
    juce::String hiddenMarks;
};

// A measure is numbered when its beats are wider than this, else only every fifth
// measure of each signature's stretch is.
constexpr double kNumberedBeatWidth = 20.0;
constexpr int kTicksPerWholeNote = TickTime::kTicksPerWholeNote;

// The signatures in clock order; hidden lanes in the order their letters appear.
std::vector<Beat> Walk(const std::vector<Signature>& signatures, const TickAxis& axis,
                       const std::vector<HiddenLane>& hiddenLanes);

}  // namespace RulerWalk

}  // namespace cantelo
