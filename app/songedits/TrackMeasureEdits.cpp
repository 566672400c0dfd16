// The whole measure edit of a track: the score moves with the gap, the curves with it,
// in one undo step.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songedits/CurveSnapshot.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/MeasureEdits.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songedits/SongLength.h"
#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

namespace MeasureEdits {

bool InsertMeasures(ITrackAdjustments& track, int clock, unsigned count) {
    if (clock < 0 || count == 0) return false;
    Score& score = track.GetScore();
    TimeSignatureTrack& signatures = *score.timeSignatureTrack;
    const int64_t n = std::min<int64_t>(count, std::numeric_limits<int>::max());
    const int start = signatures.GetMeasureStartClock(MeasureOf(signatures, clock));

    // The new clocks of the time signatures after the gap, over the marks as they are.
    MovedSignatures moved;
    if (!SignaturesAfterInsertedMeasures(signatures, start, n, moved)) return false;

    // Gaps that would carry a clock or a curve past what the track can hold are refused
    // before anything changes. The measure length is that in force once the signatures
    // have moved, which is at most the longest of the track's measures now.
    int64_t longestMeasure = TimeSignatureTrack::MeasureLengthOf(4, 4);
    for (int i = 0; i < signatures.GetNumEvents(); ++i)
        longestMeasure = std::max<int64_t>(
            longestMeasure, signatures.GetMeasureLengthAt(ToIntSafely(signatures.GetEvent(i)[ScoreIds::Clock])));
    const int64_t longestGap = n * longestMeasure;
    if (int64_t{std::max(score.GetEndClock(), start)} + longestGap > std::numeric_limits<int>::max() ||
        longestGap / SongTrackCurves::kTicksPerCurveStep > kMaxCurveElements)
        return false;

    CurveSnapshot curves = TakeCurveSnapshot(track);
    int gap = 0;
    RunScoreReplace(track, count > 1 ? NEEDS_TRANS("Insert Measures") : NEEDS_TRANS("Insert Measure"),
                    [&] { gap = OpenMeasureGap(score, clock, start, n, moved, &track.GetUndoManager()); });

    const size_t at = static_cast<size_t>(start / SongTrackCurves::kTicksPerCurveStep);
    const size_t inserted = static_cast<size_t>(std::max(gap, 0) / SongTrackCurves::kTicksPerCurveStep);
    for (auto& curve : curves)
        if (at <= curve.size())
            curve.insert(curve.begin() + static_cast<std::ptrdiff_t>(at), inserted, SongTrackCurves::kNoUserValue);
    PerformCurveSnapshot(track, track.GetUndoManager(), curves);
    return true;
}

bool DeleteMeasures(ITrackAdjustments& track, int clock, unsigned count) {
    if (clock < 0 || count == 0) return false;
    Score& score = track.GetScore();
    TimeSignatureTrack& signatures = *score.timeSignatureTrack;
    const int64_t n = std::min<int64_t>(count, std::numeric_limits<int>::max());
    const int measure = MeasureOf(signatures, clock);
    const int start = signatures.GetMeasureStartClock(measure);
    const int end = std::max(start, signatures.GetMeasureStartClock(static_cast<int>(
                                        std::min<int64_t>(measure + n, std::numeric_limits<int>::max()))));
    const KeptMarks kept = MarksToKeep(score, start, end);

    CurveSnapshot curves = TakeCurveSnapshot(track);
    RunScoreReplace(track, count > 1 ? NEEDS_TRANS("Delete Measures") : NEEDS_TRANS("Delete Measure"),
                    [&] { CloseMeasureGap(score, start, end, n, kept, &track.GetUndoManager()); });

    const size_t first = static_cast<size_t>(start / SongTrackCurves::kTicksPerCurveStep);
    const size_t last = std::max(first, static_cast<size_t>(end / SongTrackCurves::kTicksPerCurveStep));
    for (auto& curve : curves) {
        if (first >= curve.size()) continue;
        if (last <= curve.size())
            curve.erase(curve.begin() + static_cast<std::ptrdiff_t>(first),
                        curve.begin() + static_cast<std::ptrdiff_t>(last));
        else
            curve.resize(first);
    }
    PerformCurveSnapshot(track, track.GetUndoManager(), curves);
    return true;
}

}  // namespace MeasureEdits

}  // namespace cantelo
