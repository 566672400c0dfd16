#pragma once

#include <juce_core/juce_core.h>

#include <array>

#include "app/document/GlobalParameterTables.h"

namespace cantelo {

// The six adjustment curves of a song track (the document's CurveKinds table, whose
// order every loop over the curves follows) and the marks their values use.
namespace SongTrackCurves {

inline constexpr size_t kCount = 6;
// By table position: the engine's read-back kind of the generated curve, and the
// curve's word in transaction names.
inline constexpr std::array<int, kCount> kGeneratedKinds{8302, 8303, 8304, 8305, 8301, 8306};
inline constexpr std::array<const char*, kCount> kWords{
    "Volume", "Pitch", "Vibrato Amplitude", "Vibrato Frequency", "Alpha Details", "Huskiness"};

inline constexpr int kTimingKind = 1;
// A curve element without a user value.
inline constexpr double kNoUserValue = -2e10;
// "None" in exchanges with the engine: an open time bound, or nothing found.
inline constexpr double kNone = -1e10;

inline constexpr int kTicksPerCurveStep = 10;
inline constexpr double kSecondsPerFrame = 0.005;

// Position of the kind in the table; -1 for a kind without a curve.
int IndexOfKind(int kind);
// The undo-record and frame-form name, and the curve-grid name; invalid for other kinds.
juce::Identifier FrameName(int kind);
juce::Identifier GridName(int kind);
inline bool IsMark(double value) {
    return value == kNoUserValue || value == kNone;
}

}  // namespace SongTrackCurves

}  // namespace cantelo
