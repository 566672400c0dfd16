#pragma once

#include <vector>

namespace cantelo {

class TimeSignatureTrack;

// Where clipped marks land when they are pasted at a tick: the earliest of them on
// the tick snapped (to the grid, or to its measure's start for the kinds moved per
// measure) and the others at their distances from it, never before tick 0. Key marks
// keep their places in their measures: they move by whole measures instead.
namespace MarkPaste {

std::vector<int> PasteClocks(const std::vector<int>& clippedClocks, int tick, int grid, bool byMeasure, bool keyLane,
                             const TimeSignatureTrack& signatures);

}  // namespace MarkPaste

}  // namespace cantelo
