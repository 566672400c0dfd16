#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/PitchClassNames.h"

namespace nwsinger2 {

// A sounding pitch: step 0..11 from C and octave (C4 is step 0, octave 4).
class ScorePitch {
public:
    static constexpr int32_t kStepsPerOctave = kPitchClassesPerOctave;

    ScorePitch() = default;
    ScorePitch(int32_t step, int32_t octave) : step_(step), octave_(octave) {}

    int32_t GetStep() const { return step_; }
    int32_t GetOctave() const { return octave_; }

    // name is a natural step letter, C to B, in either case; alter moves it by
    // semitones. Any other name throws std::runtime_error and leaves the pitch.
    void Set(const std::string& name, int32_t octave, int32_t alter);

    // By n semitones. Moving below octave 0 throws ScorePitchOctaveError and
    // leaves the pitch as it was.
    void Shift(int32_t n);
    void Increment() { Shift(1); }
    void Decrement() { Shift(-1); }

    // "C", "Db", ... "B"; a step outside 0..11 throws std::out_of_range.
    const char* GetStepName() const;
    // Step name and octave: "Db4", "C-1".
    std::string ToString() const;

    bool operator==(const ScorePitch& other) const { return step_ == other.step_ && octave_ == other.octave_; }
    bool operator!=(const ScorePitch& other) const { return !(*this == other); }

private:
    int32_t step_ = 0;
    int32_t octave_ = 4;
};

// Thrown by ScorePitch::Shift; only its message tells what happened.
class ScorePitchOctaveError : public std::exception {
public:
    const char* what() const noexcept override { return "ScorePitch octave is out of range : octave < 0"; }
};

// step + shift brought into 0..11, carrying whole octaves into the octave:
// (-1, 4, 0) gives step 11 in octave 3, (25, 4, 0) step 1 in octave 6.
ScorePitch NormalizePitch(int32_t step, int32_t octave, int32_t shift);

}  // namespace nwsinger2
