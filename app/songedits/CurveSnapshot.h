#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

class ITrackAdjustments;

// The six curve stores of a track in table order, as a score edit that moves or cuts
// the curves with the notes takes them before it starts.
using CurveSnapshot = std::array<std::vector<double>, SongTrackCurves::kCount>;

CurveSnapshot TakeCurveSnapshot(ITrackAdjustments& track);

// Records one curve change per kind, in table order, that gives each store the
// snapshot's values; past the snapshot's end a store holds no user values.
void PerformCurveSnapshot(ITrackAdjustments& track, juce::UndoManager& undoManager, const CurveSnapshot& curves);

}  // namespace cantelo
