#pragma once

#include <vector>

namespace cantelo {

class TimeSignatureTrack;

// Which marks of a lane a position or a range names.
namespace MarkLaneQueries {

// For the kinds placed per measure: the index of the first mark whose measure holds
// the clock, looking no further than the last visible tick; -1 when none.
int FindMarkInMeasure(const std::vector<int>& markClocks, int clock, int lastVisibleTick,
                      const TimeSignatureTrack& signatures);

// Whether each mark lies in [first, end); for the kinds placed per measure none does
// unless both ends are measure starts.
std::vector<bool> MarksInRange(const std::vector<int>& markClocks, int first, int end, bool byMeasure,
                               const TimeSignatureTrack& signatures);

}  // namespace MarkLaneQueries

}  // namespace cantelo
