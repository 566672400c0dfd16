/*
 * Computes the clocks clipped marks take when pasted, one result per clipped clock in the same
 * order. The target is snapped first, then reached by a tick offset or, in the key lane, by whole
 * measures.
 */
#include "app/marks/MarkPaste.h"

#include <algorithm>
#include <cmath>

#include "app/document/TimeSignatureTrack.h"
#include "app/marks/MarkDrag.h"

namespace cantelo {

namespace MarkPaste {

std::vector<int> PasteClocks(const std::vector<int>& clippedClocks, int tick, int grid, bool byMeasure, bool keyLane,
                             const TimeSignatureTrack& signatures) {
    std::vector<int> pasted;
    if (clippedClocks.empty()) return pasted;
    const int at = byMeasure ? MarkDrag::MeasureStartOf(signatures, tick) : MarkDrag::SnapToGrid(tick, grid);
    const int earliest = *std::min_element(clippedClocks.begin(), clippedClocks.end());
    // Only the key lane uses this. An earliest key at measure position 2.5 pasted at 6.0 shifts by
    // round(3.5) = 4, so it lands at the start of measure 2 + 4 = 6.
    const int shift =
        static_cast<int>(std::round(signatures.GetMeasurePosition(at) - signatures.GetMeasurePosition(earliest)));
    for (const int clock : clippedClocks) {
        if (keyLane) {
            const int measure = static_cast<int>(std::floor(signatures.GetMeasurePosition(clock)));
            pasted.push_back(signatures.GetMeasureStartClock(std::max(0, measure + shift)));
        } else {
            pasted.push_back(std::max(0, at + clock - earliest));
        }
    }
    return pasted;
}

}  // namespace MarkPaste

}  // namespace cantelo
