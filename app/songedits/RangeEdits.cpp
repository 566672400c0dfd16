/*
 * Writes copied trees back into a song track, and clears, pastes or moves ranges of it.
 * ChangeRanges makes the actual edit: it snapshots the curves, replaces notes and marks, and only
 * then places the copied timing, which needs the labels of the new notes. The changed timing and
 * curves go in last, through the same undo manager. PasteRange shifts a copy of the tree and hands
 * it to ChangeRanges without ranges of its own. MoveCopiedRange rewrites a copied tree in place
 * and leaves writing it back to the caller.
 */
#include "app/songedits/RangeEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "app/common/CommonUtilities.h"
#include "app/common/LanguageConstants.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/common/SolfegeSyllables.h"
#include "app/document/GlobalParameterTables.h"
#include "app/document/Score.h"
#include "app/songedits/AdjustmentChanges.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/CurveSnapshot.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songedits/NoteRangeTrees.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/RangeEvents.h"
#include "app/songedits/RangeScoreEdits.h"
#include "app/songedits/ScoreFragmentClocks.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TrackLabels.h"

namespace cantelo {

namespace RangeEdits {

using namespace NoteRangeTrees;
using namespace RangeScoreEdits;
using RangeEvents::kTimingValuesPerPhoneme;
using SongTrackCurves::kTicksPerCurveStep;

namespace {

// In seconds, like the timing values it is compared with.
constexpr double kSnapToAnalysed = 0.005;
constexpr int kPasteGrid = 40;
constexpr int kRangeSemitonesPerOctave = 12;

// Rounds both ends down to a step, as AppendCurveValues does when copying: a step the range starts
// in is cleared whole, and one it ends in keeps its value. Ranges past the end of a curve clear
// only what the curve holds.
void ClearCurveRanges(CurveSnapshot& curves, const std::vector<TickRange>& curveRanges) {
    for (auto& curve : curves) {
        for (const auto& [start, end] : curveRanges) {
            const size_t first = static_cast<size_t>(start / kTicksPerCurveStep);
            const size_t last = std::min(curve.size(), std::max(first, static_cast<size_t>(end / kTicksPerCurveStep)));
            for (size_t i = first; i < last; ++i) curve[i] = SongTrackCurves::kNoUserValue;
        }
    }
}

// The copied phoneme timing, placed relative to each note's new start; values within
// 5 ms of the analysed ones take those.
void PlaceCopiedTiming(const juce::ValueTree& content, const Score& score, const TrackLabels& labels,
                       const std::vector<double>& analysed, std::vector<double>& current) {
    const NoteTrack& notes = score.noteTrack;
    const TempoTrack& tempo = *score.tempoTrack;
    // Walks the labels as they are after the edit, since the label positions from the time of
    // copying no longer hold. A note without labels is passed over and keeps its current timing.
    NotePhonemeWalk walk(notes, labels.Labels(), labels.Cut(), labels.CutInNoteOrder());
    for (const auto& child : content) {
        if (!child.hasType(Timing) || !child.hasProperty(ScoreIds::Clock) || !child.hasProperty(Offset)) continue;
        int noteIndex = -1;
        notes.GetEventAt(RangeEvents::ClockOf(child), noteIndex);
        int first = 0;
        int count = 0;
        if (noteIndex < 0 || !walk.Find(noteIndex, first, count) || count <= 0) continue;
        // Snapping changes t itself, so the next value is added up from the snapped time. With an
        // analysed value of 1.000, a t of 1.004 becomes 1.000, and a step of 0.1 then leads to
        // 1.100 instead of 1.104.
        const auto place = [&](size_t position, double& t) {
            if (position >= current.size()) return;
            if (position < analysed.size() && std::abs(t - analysed[position]) <= kSnapToAnalysed)
                t = analysed[position];
            current[position] = t;
        };
        // Offset is in seconds from the note's clock, so a note now at 2.0 s with an Offset of
        // -0.1 starts its phonemes at 1.9 s. The clock goes through the present tempo track, while
        // the steps between values keep their length in seconds.
        double t =
            std::max(0.0, tempo.ClockToSeconds(RangeEvents::ClockOf(child)) + static_cast<double>(child[Offset]));
        // The start of the note's phonemes is stored as the last value of the label before, so
        // that label is made to end where this note begins. The song's first label has no such
        // value.
        if (first > 0) place(static_cast<size_t>(kTimingValuesPerPhoneme * first - 1), t);
        size_t position = static_cast<size_t>(kTimingValuesPerPhoneme * first);
        for (const auto& data : child) {
            if (position >= current.size()) break;
            t += static_cast<double>(data[ScoreIds::Value]);
            place(position++, t);
        }
    }
}

// The copied curve values written over the curves, short holes between them bridged.
void MergeCopiedCurves(const juce::ValueTree& content, CurveSnapshot& curves) {
    // Collected apart from the track's curves, so that the bridging below closes holes only
    // between copied values and never fills gaps in what the track already had.
    CurveSnapshot written;
    for (const auto& child : content) {
        if (!child.hasType(Parameter) || !child.hasProperty(ScoreIds::Clock)) continue;
        const int firstStep = std::max(RangeEvents::ClockOf(child), 0) / kTicksPerCurveStep;
        for (size_t k = 0; k < SongTrackCurves::kCount; ++k) {
            const juce::ValueTree segment = child.getChildWithName(cantelo::CurveKinds[k].valueId);
            if (!segment.isValid()) continue;
            std::vector<double> values;
            DecodeCurveSegment(segment, values);
            WriteSteps(written[k], firstStep, values);
        }
    }
    for (size_t k = 0; k < SongTrackCurves::kCount; ++k) {
        BridgeShortHoles(written[k]);
        MergeWrittenSteps(written[k], curves[k]);
    }
}

}  // namespace

// Clears before it writes, and reads what the clearing would destroy beforehand. Both ranges and
// content may be given; with neither there is nothing to do.
bool ChangeRanges(ITrackAdjustments& track, const std::vector<std::pair<int, int>>& ranges,
                  const juce::ValueTree& content, bool keepTempo) {
    if (ranges.empty() && !content.isValid()) return true;
    std::vector<TickRange> noteRanges = ranges;
    std::vector<TickRange> markRanges = ranges;
    // Notes and marks are also cleared under the content's own spans, so pasted ones do not land
    // on top of old ones. Curves are cleared only in the ranges given: under pasted content the
    // old curve values stay wherever no copied value replaces them.
    AddChildSpans(content, ScoreIds::Note, noteRanges);
    AddChildSpans(content, ScoreIds::Score, markRanges);
    const std::vector<TickRange> curveRanges = MergeRanges(ranges);
    noteRanges = MergeRanges(std::move(noteRanges));
    markRanges = MergeRanges(std::move(markRanges));

    const ITrackAdjustments::EditBracket edit(track);
    track.ClearAnalysedLengthKnown();

    Score& score = track.GetScore();
    juce::UndoManager* undoManager = &track.GetUndoManager();
    // Read before the replace below, because clearing removes the very marks that decide what
    // holds after each range. AddRangeMarks takes them up again.
    const RangeMarks kept = MarksInForceAfter(score, markRanges);
    // Taken before the score changes, so what is written back at the end is the curves from before
    // the edit, less the cleared ranges and with the copied values merged in.
    CurveSnapshot curves = TakeCurveSnapshot(track);

    const bool noContent = !content.isValid() || content.getNumChildren() == 0;
    // Without ranges the edit is named a paste, with ranges but no content a delete, and with both
    // a change.
    const juce::String verb = ranges.empty() ? "Paste" : noContent ? "Delete" : "Change";
    // The clearing has to come first: run after the adding, it would take out the new notes and
    // marks, which lie within the same ranges.
    RunScoreReplace(track, verb + " Notes and Adjustment Values", [&] {
        ClearCurveRanges(curves, curveRanges);
        ClearNoteRanges(score.noteTrack, noteRanges, undoManager);
        ClearMarkRanges(score, markRanges, keepTempo, undoManager);
        AddRangeMarks(score, content, kept, keepTempo, undoManager);
        // A ValueTree node can have only one parent, and these notes still belong to content,
        // which is read again below.
        for (const auto& child : content)
            if (child.hasType(ScoreIds::Note)) score.noteTrack.Add(child.createCopy(), undoManager);
    });

    // The analysed timing as the track holds it, else a copy.
    std::vector<double> ownAnalysed;
    const std::vector<double>* analysed = track.HeldDurationParameters(true);
    if (analysed == nullptr) {
        track.GetDurationParameters(ownAnalysed, true);
        analysed = &ownAnalysed;
    }
    std::vector<double> current;
    // Read after the replace, so that its positions fit the new labels, and as a copy, because it
    // is altered here and then moved into the undoable change.
    track.GetDurationParameters(current, false);
    const TrackLabels labels(track);
    PlaceCopiedTiming(content, score, labels, *analysed, current);
    MergeCopiedCurves(content, curves);
    // The undo manager takes ownership of the action.
    undoManager->perform(new DurationParameterChange(track, std::move(current), 0, false));
    PerformCurveSnapshot(track, *undoManager, curves);
    return true;
}

// Shifts a deep copy, since a ValueTree is a handle and the caller's tree would move along.
// Returns false, before the track is touched, when the tree has no note or a clock cannot be
// shifted.
bool PasteRange(ITrackAdjustments& track, const juce::ValueTree& copied, int clock, bool keepTempo) {
    juce::ValueTree shifted = copied.createCopy();
    int64_t first = INT64_MAX;
    int64_t firstNote = INT64_MAX;
    for (const auto& child : shifted) {
        if (!child.hasProperty(ScoreIds::Clock)) continue;
        if (child.hasType(ScoreIds::Score) || child.hasType(ScoreIds::Note))
            first = std::min<int64_t>(first, RangeEvents::ClockOf(child));
        if (child.hasType(ScoreIds::Note)) firstNote = std::min<int64_t>(firstNote, RangeEvents::ClockOf(child));
    }
    if (first == INT64_MAX || firstNote == INT64_MAX) return false;
    // The start of the copied range goes to clock and the first note keeps its distance from it,
    // then that note is rounded to the grid. With clock 1000, first 480 and firstNote 530, wanted
    // is 1050, target 1040 and shift 510, so the range itself starts at 990. 64-bit sums keep
    // large clocks from overflowing before the check below.
    const double wanted = static_cast<double>(int64_t{clock} + firstNote - first);
    const int64_t target = int64_t{kPasteGrid} * static_cast<int64_t>(std::round(wanted / kPasteGrid));
    const int64_t shift = target - firstNote;
    if (shift < INT32_MIN || shift > INT32_MAX) return false;
    if (!ShiftTreeClocksStrict(static_cast<int>(shift), shifted)) return false;
    return ChangeRanges(track, {}, shifted, keepTempo);
}

// The tree is changed child by child through a shared handle, so after a false return some
// children are already moved and the caller must not use the tree. Upper bounds are exclusive for
// both notes and logF0.
bool MoveCopiedRange(ITrackAdjustments& track, juce::ValueTree copied, int clockShift, int noteShift,
                     std::pair<int, int> noteBounds, std::pair<double, double> logF0Bounds, bool keepLyric,
                     int voiceLanguage) {
    const ITrackAdjustments::EditBracket edit(track);
    const juce::Identifier logF0 = SongTrackCurves::FrameName(8);
    for (auto child : copied) {
        if (child.hasType(ScoreIds::Note)) {
            const int n = CommonUtilities::GetNoteNumber(child) + noteShift;
            if (n < noteBounds.first || n >= noteBounds.second) return false;
            // Note number 61 gives octave 5 and step 1. The lower bound must not be negative, or
            // the division and remainder would give a wrong pitch.
            child.setProperty(ScoreIds::PitchOctave, n / kRangeSemitonesPerOctave, nullptr);
            child.setProperty(ScoreIds::PitchStep, n % kRangeSemitonesPerOctave, nullptr);
            const juce::var& doReMi = child[ScoreIds::DoReMi];
            if (doReMi.isBool() && static_cast<bool>(doReMi) && !keepLyric) {
                // The note's language code counts from 1 and the language ID from 0, so code 2
                // becomes 1. A code out of range, 0 included, falls back to voiceLanguage, which
                // is already an ID.
                const int code = ToIntSafely(child[ScoreIds::NoteLanguage]);
                const int language =
                    code >= 1 && code <= SingerConstants::kNumVoiceLanguages ? code - 1 : voiceLanguage;
                child.setProperty(
                    ScoreIds::Lyric,
                    SingerConstants::GetDoReMiSyllable(static_cast<unsigned>(n % kRangeSemitonesPerOctave), true,
                                                       static_cast<SingerConstants::VoiceLanguageID>(language)),
                    nullptr);
                child.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
            }
        } else if (child.hasType(Parameter) && noteShift != 0) {
            const juce::ValueTree segment = child.getChildWithName(logF0);
            if (segment.isValid()) {
                std::vector<double> values;
                DecodeCurveSegment(segment, values);
                // The values are natural logarithms of frequency, so a semitone is ln 2 / 12,
                // about 0.0578, and a shift of 12 adds ln 2, which doubles the frequency.
                const double shift = noteShift * std::log(2.0) / kRangeSemitonesPerOctave;
                double low = INFINITY;
                double high = -INFINITY;
                for (auto& value : values) {
                    if (SongTrackCurves::IsMark(value)) continue;
                    value += shift;
                    low = std::min(low, value);
                    high = std::max(high, value);
                }
                // With only marks in the segment, high stays below low and the bounds are not
                // tested.
                if (high >= low && (low < logF0Bounds.first || high >= logF0Bounds.second)) return false;
                const int index = ToIntSafely(segment[ParameterTreeIds::Index]);
                const int length = ToIntSafely(segment[ParameterTreeIds::Length]);
                // Encoded with the old index and length and put back at the same place among its
                // siblings. If the encoding gives no valid tree, the segment is just removed.
                const juce::ValueTree replaced = EncodeCurveSegment(logF0, values, index, length);
                const int at = child.indexOf(segment);
                child.removeChild(at, nullptr);
                if (replaced.isValid()) child.addChild(replaced, at, nullptr);
            }
        } else if (child.hasType(ScoreIds::Score) && noteShift != 0) {
            for (auto mark : child)
                if (mark.hasType(ScoreIds::Key))
                    mark.setProperty(ScoreIds::Fifths, TransposeFifths(ToIntSafely(mark[ScoreIds::Fifths]), noteShift),
                                     nullptr);
        }
        // Reached by every kind of child. For Timing this is all that is needed, as its values are
        // relative to the note's clock.
        if (!ShiftTreeClocks(clockShift, child)) return false;
    }
    return true;
}

}  // namespace RangeEdits

}  // namespace cantelo
