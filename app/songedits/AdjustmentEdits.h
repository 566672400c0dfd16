#pragma once

#include <vector>

#include "app/songedits/VowelAlignment.h"

namespace cantelo {

class ITrackAdjustments;

// The user's edits of a track's curves and timing, as the parameter panels make them:
// each one undo step.
namespace AdjustmentEdits {

// A run of a curve's values from a grid index on; false for a kind without a curve.
bool ChangeCurve(ITrackAdjustments& track, int kind, const std::vector<double>& values, int first);
// The two vibrato curves in one step.
bool ChangeVibrato(ITrackAdjustments& track, int kindA, const std::vector<double>& valuesA, int firstA, int kindB,
                   const std::vector<double>& valuesB, int firstB);
// A run of timing values from an index on, the curves kept as they are.
bool ChangeTiming(ITrackAdjustments& track, const std::vector<double>& values, int first);
// Over the notes that touch the tick range: each note's first vowel starts on the
// note's start. One "Change Timing" step; nothing for an empty range.
bool AlignVowels(ITrackAdjustments& track, int lo, int hi, const VowelPhonemeTables& tables, int voiceLanguage);

}  // namespace AdjustmentEdits

}  // namespace cantelo
