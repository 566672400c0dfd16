/*
 * Finds marks by measure or by range, working on plain lists of clocks; returned positions refer
 * to the order of the given list.
 */
#include "app/marks/MarkLaneQueries.h"

#include <cmath>

#include "app/document/TimeSignatureTrack.h"
#include "app/marks/MarkDrag.h"

namespace cantelo {

namespace MarkLaneQueries {

int FindMarkInMeasure(const std::vector<int>& markClocks, int clock, int lastVisibleTick,
                      const TimeSignatureTrack& signatures) {
    for (size_t i = 0; i < markClocks.size(); ++i) {
        const int start = markClocks[i];
        // Giving up at the first mark past the visible end relies on the clocks being in ascending
        // order.
        if (start > lastVisibleTick) return -1;
        const int measure = static_cast<int>(std::floor(signatures.GetMeasurePosition(start)));
        // A mark matches from its own clock up to, but not including, the next measure's start.
        if (start <= clock && clock < signatures.GetMeasureStartClock(measure + 1)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<bool> MarksInRange(const std::vector<int>& markClocks, int first, int end, bool byMeasure,
                               const TimeSignatureTrack& signatures) {
    // A clock is a measure start exactly when MeasureStartOf returns it unchanged.
    const bool onMeasures =
        MarkDrag::MeasureStartOf(signatures, first) == first && MarkDrag::MeasureStartOf(signatures, end) == end;
    std::vector<bool> inside;
    inside.reserve(markClocks.size());
    for (const int clock : markClocks) inside.push_back((!byMeasure || onMeasures) && first <= clock && clock < end);
    return inside;
}

}  // namespace MarkLaneQueries

}  // namespace cantelo
