/*
 * Computes where dragged marks land, either by whole measures or by a grid offset. In both modes a
 * single shift is derived from the anchor and the mouse and applied to every mark, and the result
 * is refused if two marks would meet.
 */
#include "app/marks/MarkDrag.h"

#include <algorithm>
#include <cmath>

#include "app/document/TimeSignatureTrack.h"

namespace cantelo {

namespace MarkDrag {

namespace {

int MeasureIndexOf(const TimeSignatureTrack& signatures, double clock) {
    return static_cast<int>(std::floor(signatures.GetMeasurePosition(static_cast<int>(clock))));
}

}  // namespace

int SnapToGrid(double clock, int grid) {
    const int step = grid == 0 ? 1 : grid;
    return static_cast<int>(std::round(clock / step) * step);
}

int MeasureStartOf(const TimeSignatureTrack& signatures, int clock) {
    return signatures.GetMeasureStartClock(MeasureIndexOf(signatures, clock));
}

std::optional<std::vector<int>> MapClocks(const std::vector<int>& clocks, int anchorClock, double tick, bool byMeasure,
                                          int grid, const TimeSignatureTrack& signatures) {
    std::vector<int> moved;
    moved.reserve(clocks.size());
    if (byMeasure) {
        // An anchor at position 2.0 with the mouse at 3.6 gives 1.6, so marks move two measures.
        const double measures =
            signatures.GetMeasurePosition(static_cast<int>(tick)) - signatures.GetMeasurePosition(anchorClock);
        const int shift = static_cast<int>(std::round(measures));
        for (const int clock : clocks)
            moved.push_back(signatures.GetMeasureStartClock(std::max(0, MeasureIndexOf(signatures, clock) + shift)));
    } else {
        // Only the anchor is sure to land on the grid; the others keep their distance from it
        // unless stopped at 0.
        const int offset = SnapToGrid(tick, grid) - anchorClock;
        for (const int clock : clocks) moved.push_back(std::max(0, clock + offset));
    }
    // Sorting a copy keeps the caller's order in the result. Stopping at 0 can cause a clash:
    // marks at 0 and 480 moved by -480 both reach 0.
    std::vector<int> sorted = moved;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return std::nullopt;
    return moved;
}

}  // namespace MarkDrag

}  // namespace cantelo
