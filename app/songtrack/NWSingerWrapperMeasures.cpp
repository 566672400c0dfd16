// Inserting and deleting whole measures: the score moves with the gap below the track,
// the curves move here, in one undo step.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/MeasureEdits.h"
#include "app/songtrack/CurveSnapshot.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ParameterSaveActions.h"

using SongTrackCurves::kTicksPerCurveStep;

// Opens or closes a gap of whole measures in the score and shifts each curve by the same stretch.
// Both methods work out their clocks from the signatures as they stand, take a snapshot of the
// curves, change the score between the two parameter-saving actions, and only then write the
// shifted snapshot back. The undo transaction begins once, before the score changes, and insertion
// makes all its refusals ahead of it.
bool NWSingerWrapper::InsertMeasure(int clock, unsigned count) {
    if (clock < 0 || count == 0) return false;
    TimeSignatureTrack& signatures = *score.timeSignatureTrack;
    // Held in 64 bits and capped at the int maximum, so the product with a measure length below
    // cannot overflow.
    const int64_t n = std::min<int64_t>(count, std::numeric_limits<int>::max());
    const int start = signatures.GetMeasureStartClock(MeasureEdits::MeasureOf(signatures, clock));

    // The new clocks of the time signatures after the gap, over the marks as they are.
    MeasureEdits::MovedSignatures moved;
    if (!MeasureEdits::SignaturesAfterInsertedMeasures(signatures, start, n, moved)) return false;

    // Gaps that would carry a clock or a curve past what the track can hold are refused
    // before anything changes. The measure length is that in force once the signatures
    // have moved, which is at most the longest of the track's measures now.
    int64_t longestMeasure = TimeSignatureTrack::MeasureLengthOf(4, 4);
    // The 4/4 length above is the starting value, so a track without signature events still has a
    // measure length to check.
    for (int i = 0; i < signatures.GetNumEvents(); ++i)
        longestMeasure = std::max<int64_t>(
            longestMeasure, signatures.GetMeasureLengthAt(ToIntSafely(signatures.GetEvent(i)[ScoreIds::Clock])));
    const int64_t longestGap = n * longestMeasure;
    // Widened before adding, since the sum may exceed an int, which is just what this test looks
    // for.
    if (int64_t{std::max(score.GetEndClock(), start)} + longestGap > std::numeric_limits<int>::max() ||
        longestGap / kTicksPerCurveStep > kMaxCurveElements)
        return false;

    CurveSnapshot curves = TakeCurveSnapshot(*this);
    undoManager->beginNewTransaction(count > 1 ? NEEDS_TRANS("Insert Measures") : NEEDS_TRANS("Insert Measure"));
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 1);
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
    if (onBeginScoreReplace) onBeginScoreReplace(this);
    const int gap = MeasureEdits::OpenMeasureGap(score, clock, start, n, moved, undoManager);
    if (onEndScoreReplace) onEndScoreReplace(this);
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));

    const size_t at = static_cast<size_t>(start / kTicksPerCurveStep);
    const size_t inserted = static_cast<size_t>(std::max(gap, 0) / kTicksPerCurveStep);
    // With at = 4 and inserted = 3, a curve of 10 values grows to 13 and its old values 4 to 9
    // become 7 to 12. A curve ending before the gap has nothing to move and stays as it is.
    for (auto& curve : curves)
        if (at <= curve.size())
            curve.insert(curve.begin() + static_cast<std::ptrdiff_t>(at), inserted, SongTrackCurves::kNoUserValue);
    PerformCurveSnapshot(*this, *undoManager, curves);
    return true;
}

bool NWSingerWrapper::DeleteMeasure(int clock, unsigned count) {
    if (clock < 0 || count == 0) return false;
    TimeSignatureTrack& signatures = *score.timeSignatureTrack;
    const int64_t n = std::min<int64_t>(count, std::numeric_limits<int>::max());
    const int measure = MeasureEdits::MeasureOf(signatures, clock);
    const int start = signatures.GetMeasureStartClock(measure);
    // The sum is made in 64 bits and capped before the cast, and end never falls before start, so
    // the range is at worst empty.
    const int end = std::max(start, signatures.GetMeasureStartClock(static_cast<int>(
                                        std::min<int64_t>(measure + n, std::numeric_limits<int>::max()))));
    // Gathered before the score changes, while the marks still stand at their old clocks.
    const MeasureEdits::KeptMarks kept = MeasureEdits::MarksToKeep(score, start, end);

    CurveSnapshot curves = TakeCurveSnapshot(*this);
    undoManager->beginNewTransaction(count > 1 ? NEEDS_TRANS("Delete Measures") : NEEDS_TRANS("Delete Measure"));
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 1);
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
    if (onBeginScoreReplace) onBeginScoreReplace(this);
    MeasureEdits::CloseMeasureGap(score, start, end, n, kept, undoManager);
    if (onEndScoreReplace) onEndScoreReplace(this);
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));

    const size_t first = static_cast<size_t>(start / kTicksPerCurveStep);
    const size_t last = std::max(first, static_cast<size_t>(end / kTicksPerCurveStep));
    // With first = 4 and last = 7, a curve of 10 values shrinks to 7 and its old values 7 to 9
    // become 4 to 6. A curve of 6 ends inside the range and is cut to 4, and one of 3 is left
    // alone.
    for (auto& curve : curves) {
        if (first >= curve.size()) continue;
        if (last <= curve.size())
            curve.erase(curve.begin() + static_cast<std::ptrdiff_t>(first),
                        curve.begin() + static_cast<std::ptrdiff_t>(last));
        else
            curve.resize(first);
    }
    PerformCurveSnapshot(*this, *undoManager, curves);
    return true;
}
