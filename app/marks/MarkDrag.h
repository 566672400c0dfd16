#pragma once

#include <optional>
#include <vector>

namespace cantelo {

class TimeSignatureTrack;

// Where the selected marks of a lane go when they are dragged, from the anchor mark's
// clock and the tick under the mouse: time signatures and keys by whole measures,
// the other kinds by the quantize grid, never before tick 0.
namespace MarkDrag {

// The multiple of the grid nearest to the clock (a grid of 0 counts as 1), halves away from zero.
int SnapToGrid(double clock, int grid);
// The start of the measure that holds the clock.
int MeasureStartOf(const TimeSignatureTrack& signatures, int clock);

// The new clocks, in the order of the given ones; nothing when two marks would land
// on one clock, so that a drop never merges the dragged marks into one another.
std::optional<std::vector<int>> MapClocks(const std::vector<int>& clocks, int anchorClock, double tick, bool byMeasure,
                                          int grid, const TimeSignatureTrack& signatures);

}  // namespace MarkDrag

}  // namespace cantelo
