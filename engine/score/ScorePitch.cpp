/*
 * Does the arithmetic that keeps a pitch as a step within an octave. Set goes through
 * NormalizePitch, which accepts any resulting octave, while Shift refuses moves that cross below
 * octave 0 or leave the 32-bit range.
 */
#include "engine/score/ScorePitch.h"

#include <limits>
#include <stdexcept>

#include "engine/core/PitchClassNames.h"
#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

bool FitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

ScorePitch NormalizePitch(int32_t step, int32_t octave, int32_t shift) {
    const int64_t s = int64_t{step} + shift;
    int64_t newStep = s;
    int64_t newOctave = octave;
    if (s < 0) {
        // Division truncates toward zero, so negative sums are counted from -1 instead. A sum of
        // -13 gives step 11 - 12 % 12 = 11 and goes down 12 / 12 + 1 = 2 octaves.
        newStep = ScorePitch::kStepsPerOctave - 1 - (-s - 1) % ScorePitch::kStepsPerOctave;
        newOctave -= (-s - 1) / ScorePitch::kStepsPerOctave + 1;
    } else if (s >= ScorePitch::kStepsPerOctave) {
        newStep = s % ScorePitch::kStepsPerOctave;
        newOctave += s / ScorePitch::kStepsPerOctave;
    }
    // Octaves beyond 32 bits wrap, as the unchecked arithmetic always has.
    return ScorePitch(static_cast<int32_t>(newStep), static_cast<int32_t>(static_cast<uint32_t>(newOctave)));
}

void ScorePitch::Set(const std::string& name, int32_t octave, int32_t alter) {
    std::string upper = name;
    ToUpperString(upper);
    for (int32_t i = 0; i < kStepsPerOctave; ++i) {
        // Upper-casing turns "Db" into "DB", which matches no table entry, so only natural letters
        // are found and accidentals must come in through alter.
        if (upper == kPitchClassNames[i]) {
            *this = NormalizePitch(i, octave, alter);
            return;
        }
    }
    throw std::runtime_error("ScorePitch::Set() invalid argument");
}

// Moving down stops at octave 0 (a pitch that starts below it may sink
// further); the result is computed first so that a failure changes nothing.
void ScorePitch::Shift(int32_t n) {
    int64_t step = int64_t{step_} + n;
    int64_t octave = octave_;
    if (step < 0) {
        // Rounded up to whole octaves: C moved by -13 needs (13 + 11) / 12 = 2 and lands on step
        // -13 + 24 = 11. From octave 1 that throws, from octave 2 it ends in octave 0.
        const int64_t octavesDown = (-step + kStepsPerOctave - 1) / kStepsPerOctave;
        if (octave >= 0 && octave < octavesDown) throw ScorePitchOctaveError();
        step += octavesDown * kStepsPerOctave;
        octave -= octavesDown;
    }
    // After a downward move the step is already within 0..11, so this carries upward moves only.
    if (step > kStepsPerOctave - 1) {
        octave += step / kStepsPerOctave;
        step %= kStepsPerOctave;
    }
    if (!FitsInt32(octave)) throw ScorePitchOctaveError();
    step_ = static_cast<int32_t>(step);
    octave_ = static_cast<int32_t>(octave);
}

const char* ScorePitch::GetStepName() const {
    // The public constructor takes any step, so the index must be checked before the table is
    // read.
    if (step_ < 0 || step_ >= kStepsPerOctave) throw std::out_of_range("ScorePitch::GetStepName() invalid step");
    return kPitchClassNames[step_];
}

std::string ScorePitch::ToString() const {
    return std::string(GetStepName()) + std::to_string(octave_);
}

}  // namespace nwsinger2
