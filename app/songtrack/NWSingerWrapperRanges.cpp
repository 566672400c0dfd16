// Ranges of the song copied, cleared, pasted and moved together with their marks,
// the notes' phoneme timing and the six curves.
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <initializer_list>

#include "app/common/CommonUtilities.h"
#include "app/common/LanguageConstants.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/common/SolfegeSyllables.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songedits/NoteRangeTrees.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/RangeScoreEdits.h"
#include "app/songedits/ScoreFragmentClocks.h"
#include "app/songtrack/CurveSnapshot.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ParameterSaveActions.h"
#include "app/songtrack/SongTrackActions.h"

using namespace NoteRangeTrees;
using namespace RangeScoreEdits;
using SongTrackCurves::kTicksPerCurveStep;

namespace {

// Copies a tick range of the song into a tree and writes such trees back. A copy holds the marks,
// the notes inside the range, and timing and curves that follow the sung phonemes rather than the
// written note bounds. Pasting shifts a duplicate of that tree and uses the same change routine as
// deleting. That routine clears, adds marks and notes, and only then places the timing, because
// timing is indexed by the phonemes of the new score. Moving a copied range works on the tree
// alone.
constexpr int kTimingValuesPerPhoneme = 5;
// In seconds, like the timing values it is compared with.
constexpr double kSnapToAnalysed = 0.005;
// In ticks; a paste puts its first note on a multiple of this.
constexpr int kPasteGrid = 40;
constexpr int kRangeSemitonesPerOctave = 12;

int RangeClockOf(const juce::ValueTree& event) {
    return ToIntSafely(event[ScoreIds::Clock]);
}

int EndOf(const juce::ValueTree& note) {
    // Added in 64 bits and capped, so clock 2147483000 with duration 1000 ends at 2147483647
    // instead of wrapping to a negative tick. A negative duration counts as 0.
    return static_cast<int>(
        std::min<int64_t>(int64_t{RangeClockOf(note)} + std::max(ToIntSafely(note[ScoreIds::Duration]), 0), INT32_MAX));
}

// A copied note whose timing is still to be written, with its index in the note track. phonemeEnd
// is greater than phonemeStart in every queued entry, and the walk in CopyNotesAndParameters needs
// that to move forward.
struct QueuedNote {
    int index;
    int phonemeStart;  // ticks
    int phonemeEnd;
};

// What a copy reads of the track: its notes with their phoneme labels and timing, the
// tempo that turns seconds into ticks, and its curves.
struct CopySource {
    NWSingerWrapper& wrapper;
    const NoteTrack& notes;
    const TempoTrack& tempo;
    const std::vector<std::string>& labels;
    // Running times in seconds, five per phoneme. The last value of one phoneme is also the start
    // of the next.
    std::vector<double> timing;
};

// The window of curve values to copy: the range, widened to the phonemes of the notes
// inside it and narrowed to leave out those of notes that cross its bounds. The notes
// inside are appended to root and queued with their phoneme spans.
std::pair<int, int> FindCopyWindow(const CopySource& source, int s, int e, juce::ValueTree& root,
                                   std::deque<QueuedNote>& queue) {
    int w = s;
    int a = e;
    const std::vector<double>& timing = source.timing;
    for (int i = 0; i < source.notes.GetNumEvents(); ++i) {
        const juce::ValueTree note = source.notes.GetEvent(i);
        const int start = RangeClockOf(note);
        const int end = EndOf(note);
        const bool inside = start >= s && end <= e;
        // Appended before the phoneme checks, so a note without usable phonemes is still copied,
        // only without timing.
        if (inside) root.appendChild(note, nullptr);
        int first = 0;
        int count = 0;
        if (!FindNotePhonemeRange(source.notes, i, source.labels, first, count) || count <= 0) continue;
        // With first 3 and count 2 the note owns values 15 to 24, so last is 24 and its start is
        // read from value 14, the end of the phoneme before.
        const size_t last = static_cast<size_t>(kTimingValuesPerPhoneme) * static_cast<size_t>(first + count) - 1;
        // Keeps a note out of the queue when the timing doesn't reach its phonemes;
        // AppendNoteTiming reads those values without checking again.
        if (last >= timing.size()) continue;
        const int u =
            first == 0 ? 0
                       : source.tempo.SecondsToClock(timing[static_cast<size_t>(kTimingValuesPerPhoneme * first - 1)]);
        const int m = source.tempo.SecondsToClock(timing[last]);
        // Spans that are empty after rounding to ticks are dropped, as they would not advance the
        // copy.
        if (m <= u) continue;
        if (inside) {
            queue.push_back({i, u, m});
            w = std::min(w, u);
            a = std::max(a, m);
            continue;
        }
        // Also true for a note wholly before the range whose phonemes run into it. With s at 1000
        // and such phonemes ending at 1030, the window starts at 1030.
        if (start < s && w < m) {
            w = m;
            a = std::max(a, m);
        }
        // Also true for a later note that is sung early. With e at 2000 and a note at 2000 whose
        // phonemes start at 1950, the window ends at 1950.
        if (end > e && u < a) {
            a = u;
            w = std::min(w, u);
        }
    }
    return {w, a};
}

// Stores the timing without absolute times so it can be placed elsewhere: Offset runs from the
// written start of the note to its first phoneme, and each Data child holds the step from the
// value before. A note at 2.0 s whose phonemes start at 1.9 s gets Offset -0.1. It must be a note
// that FindCopyWindow queued.
void AppendNoteTiming(const CopySource& source, int noteIndex, juce::ValueTree& root) {
    const juce::ValueTree note = source.notes.GetEvent(noteIndex);
    const std::vector<double>& timing = source.timing;
    int first = 0;
    int count = 0;
    FindNotePhonemeRange(source.notes, noteIndex, source.labels, first, count);
    juce::ValueTree child(NoteRangeTrees::Timing);
    child.setProperty(ScoreIds::Clock, note[ScoreIds::Clock], nullptr);
    child.setProperty(ScoreIds::Duration, note[ScoreIds::Duration], nullptr);
    const size_t begin = static_cast<size_t>(kTimingValuesPerPhoneme * first);
    const double phonemeStart = first == 0 ? 0.0 : timing[begin - 1];
    child.setProperty(NoteRangeTrees::Offset, phonemeStart - source.tempo.ClockToSeconds(RangeClockOf(note)), nullptr);
    for (size_t k = begin; k < begin + static_cast<size_t>(kTimingValuesPerPhoneme * count); ++k) {
        juce::ValueTree data(NoteRangeTrees::Data);
        // The very first value of the song has none before it, so its step is counted from 0.
        data.setProperty(ScoreIds::Value, k == 0 ? timing[k] : timing[k] - timing[k - 1], nullptr);
        child.appendChild(data, nullptr);
    }
    root.appendChild(child, nullptr);
}

// The curve values of [x, y) from the first to the last step that holds a user value.
void AppendCurveValues(const CopySource& source, int x, int y, juce::ValueTree& root) {
    const int firstStep = x / kTicksPerCurveStep;
    // Both bounds round down, so two spans that meet at a tick share no step and leave none out
    // between them.
    const int endStep = std::max(firstStep, y / kTicksPerCurveStep);
    if (endStep <= firstStep) return;
    CurveSnapshot values;
    // Shared by all the curves, since one Clock and Duration must serve every segment in the
    // child.
    int firstSet = INT32_MAX;
    int lastSet = -1;
    for (size_t k = 0; k < SongTrackCurves::kCount; ++k) {
        source.wrapper.GetFrameParameters(::CurveKinds[k].kind, values[k], false, firstStep, endStep - firstStep,
                                          false);
        for (size_t j = 0; j < values[k].size(); ++j) {
            if (SongTrackCurves::IsMark(values[k][j])) continue;
            firstSet = std::min(firstSet, static_cast<int>(j));
            lastSet = std::max(lastSet, static_cast<int>(j));
        }
    }
    if (lastSet < 0) return;
    juce::ValueTree child(NoteRangeTrees::Parameter);
    // If the read began at step 10 and user values lie at offsets 2 to 5, the child starts at step
    // 12 and is 4 steps long.
    child.setProperty(ScoreIds::Clock, (firstStep + firstSet) * kTicksPerCurveStep, nullptr);
    child.setProperty(ScoreIds::Duration, (lastSet - firstSet + 1) * kTicksPerCurveStep, nullptr);
    for (size_t k = 0; k < SongTrackCurves::kCount; ++k) {
        // Curves may come back with different lengths, so both ends are held within this one.
        const auto begin =
            values[k].begin() + std::min<std::ptrdiff_t>(firstSet, static_cast<std::ptrdiff_t>(values[k].size()));
        const auto end =
            values[k].begin() + std::min<std::ptrdiff_t>(lastSet + 1, static_cast<std::ptrdiff_t>(values[k].size()));
        const std::vector<double> span(begin, end);
        // A curve without a user value in the span gets no segment, and a paste then leaves that
        // curve as it is there.
        if (std::all_of(span.begin(), span.end(), SongTrackCurves::IsMark)) continue;
        const juce::ValueTree segment = EncodeCurveSegment(::CurveKinds[k].valueId, span, 0, -1);
        if (segment.isValid()) child.appendChild(segment, nullptr);
    }
    root.appendChild(child, nullptr);
}

// Ranges are in ticks and round down to steps, with the end step left out.
void ClearCurveRanges(CurveSnapshot& curves, const std::vector<TickRange>& curveRanges) {
    for (auto& curve : curves) {
        for (const auto& [start, end] : curveRanges) {
            const size_t first = static_cast<size_t>(start / kTicksPerCurveStep);
            // A range past the end of a curve, or shorter than a step, gives an empty loop; the
            // curve is never lengthened.
            const size_t last = std::min(curve.size(), std::max(first, static_cast<size_t>(end / kTicksPerCurveStep)));
            for (size_t i = first; i < last; ++i) curve[i] = SongTrackCurves::kNoUserValue;
        }
    }
}

// The copied phoneme timing, placed relative to each note's new start; values within
// 5 ms of the analysed ones take those.
void PlaceCopiedTiming(const juce::ValueTree& content, const Score& score, const std::vector<std::string>& labels,
                       const std::vector<double>& analysed, std::vector<double>& current) {
    const NoteTrack& notes = score.noteTrack;
    const TempoTrack& tempo = *score.tempoTrack;
    for (const auto& child : content) {
        if (!child.hasType(Timing) || !child.hasProperty(ScoreIds::Clock) || !child.hasProperty(Offset)) continue;
        int noteIndex = -1;
        // The note is looked up by its start in the changed score, because its index there may
        // differ from the one it was copied from.
        notes.GetEventAt(RangeClockOf(child), noteIndex);
        int first = 0;
        int count = 0;
        if (noteIndex < 0 || !FindNotePhonemeRange(notes, noteIndex, labels, first, count) || count <= 0) continue;
        // t is taken by reference, so a snapped time is also the base for the next step. With
        // 1.003 against an analysed 1.000, t becomes 1.000 and a step of 0.1 then leads to 1.1,
        // not 1.103.
        const auto place = [&](size_t position, double& t) {
            if (position >= current.size()) return;
            if (position < analysed.size() && std::abs(t - analysed[position]) <= kSnapToAnalysed)
                t = analysed[position];
            current[position] = t;
        };
        // A note sung ahead of its start has a negative offset, which near the start of the song
        // could give a time below 0.
        double t = std::max(0.0, tempo.ClockToSeconds(RangeClockOf(child)) + static_cast<double>(child[Offset]));
        // The start of the note is stored as the end of the phoneme before it, so that value moves
        // as well.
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
    // All children are gathered here before anything reaches the curves, so that holes between the
    // spans of separate children can be found.
    CurveSnapshot written;
    for (const auto& child : content) {
        if (!child.hasType(Parameter) || !child.hasProperty(ScoreIds::Clock)) continue;
        const int firstStep = std::max(RangeClockOf(child), 0) / kTicksPerCurveStep;
        for (size_t k = 0; k < SongTrackCurves::kCount; ++k) {
            const juce::ValueTree segment = child.getChildWithName(::CurveKinds[k].valueId);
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

// Fills root with the Score child first, then the notes, then timing and curves in time order. An
// empty range, a negative bound or an invalid root adds nothing and still returns true.
bool NWSingerWrapper::CopyNotesAndParameters(std::pair<int, int> range, juce::ValueTree root) {
    const auto [s, e] = range;
    if (s == e || s < 0 || e < 0 || !root.isValid()) return true;
    CopySource source{*this, score.noteTrack, *score.tempoTrack, phonemeLabels, {}};
    GetDurationParameters(source.timing, false);

    juce::ValueTree scoreChild(ScoreIds::Score);
    scoreChild.setProperty(ScoreIds::Clock, s, nullptr);
    scoreChild.setProperty(ScoreIds::Duration, e - s, nullptr);
    CopyMarks(*score.tempoTrack, s, e, scoreChild);
    CopyMarks(*score.keyTrack, s, e, scoreChild);
    CopyMarks(score.dynamicsTrack, s, e, scoreChild);
    root.appendChild(scoreChild, nullptr);

    std::deque<QueuedNote> queue;
    const auto [w, a] = FindCopyWindow(source, s, e, root, queue);
    // Narrowing for crossing notes can use up the whole window; marks and notes are already in
    // root by then.
    if (w == a) return true;
    if (queue.empty()) {
        AppendCurveValues(source, w, a, root);
        return true;
    }
    int c = w;
    // Walks the window from left to right: a note starting at c gives its timing and the curves
    // under it, and a gap before the next note gives curves only. With a window of 0 to 500 and
    // one note sung from 100 to 300, the curve spans are 0 to 100, 100 to 300 and 300 to 500.
    while (c < a) {
        if (queue.empty()) {
            AppendCurveValues(source, c, a, root);
            break;
        }
        const QueuedNote next = queue.front();
        if (next.phonemeStart == c) {
            AppendNoteTiming(source, next.index, root);
            AppendCurveValues(source, c, next.phonemeEnd, root);
            c = next.phonemeEnd;
            queue.pop_front();
        } else if (next.phonemeStart > c) {
            AppendCurveValues(source, c, next.phonemeStart, root);
            c = next.phonemeStart;
        } else {
            break;
        }
    }
    return true;
}

// Clears the ranges and writes the content in one undo transaction. With neither ranges nor valid
// content it returns true without starting one.
bool NWSingerWrapper::ChangeNotesAndParameters(const std::vector<std::pair<int, int>>& ranges,
                                               const juce::ValueTree& content, bool keepTempo) {
    if (ranges.empty() && !content.isValid()) return true;
    std::vector<TickRange> noteRanges = ranges;
    std::vector<TickRange> markRanges = ranges;
    // Notes and marks are also cleared where the content will lie, so that pasted ones replace
    // those already there.
    AddChildSpans(content, ScoreIds::Note, noteRanges);
    AddChildSpans(content, ScoreIds::Score, markRanges);
    // Built from the caller's ranges alone; under pasted content the curves are overwritten only
    // where the content has values.
    const std::vector<TickRange> curveRanges = MergeRanges(ranges);
    noteRanges = MergeRanges(std::move(noteRanges));
    markRanges = MergeRanges(std::move(markRanges));

    const EditBracket edit(*this);
    analysedLengthKnown.store(false);

    // Must be read before the marks are cleared, as AddRangeMarks needs what was in force after
    // each range.
    const RangeMarks kept = MarksInForceAfter(score, markRanges);
    // Taken before the score changes; clearing and merging work on this snapshot, and it is
    // performed as one change at the end.
    CurveSnapshot curves = TakeCurveSnapshot(*this);

    const bool noContent = !content.isValid() || content.getNumChildren() == 0;
    const juce::String verb = ranges.empty() ? "Paste" : noContent ? "Delete" : "Change";
    undoManager->beginNewTransaction(verb + " Notes and Adjustment Values");
    // Shared by the actions before and after the score change, which enclose the score edits in
    // the undo history.
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 1);
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
    if (onBeginScoreReplace) onBeginScoreReplace(this);
    ClearCurveRanges(curves, curveRanges);
    ClearNoteRanges(score.noteTrack, noteRanges, undoManager);
    ClearMarkRanges(score, markRanges, keepTempo, undoManager);
    AddRangeMarks(score, content, kept, keepTempo, undoManager);
    // A tree node can have only one parent, so copies are added and the content keeps its own
    // notes.
    for (const auto& child : content)
        if (child.hasType(ScoreIds::Note)) score.noteTrack.Add(child.createCopy(), undoManager);
    if (onEndScoreReplace) onEndScoreReplace(this);
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));

    std::vector<double> analysed;
    std::vector<double> current;
    // Both are read after the score edits, since their positions must match the phonemes of the
    // new score. The first holds the analysed times to snap to, the second the times to overwrite.
    GetDurationParameters(analysed, true);
    GetDurationParameters(current, false);
    PlaceCopiedTiming(content, score, phonemeLabels, analysed, current);
    MergeCopiedCurves(content, curves);
    undoManager->perform(new DurationParameterChange(*this, current, 0, false));
    PerformCurveSnapshot(*this, *undoManager, curves);
    return true;
}

// An invalid tree as content means nothing is put back into the cleared ranges.
bool NWSingerWrapper::DeleteNotesAndParameters(const std::vector<std::pair<int, int>>& ranges, bool keepTempo) {
    return ChangeNotesAndParameters(ranges, juce::ValueTree(), keepTempo);
}

// Places the copy so that its first note, not the start of its range, falls on the grid. Returns
// false without touching the song if the copy has no notes or a clock can't be shifted.
bool NWSingerWrapper::PasteNotesAndParameters(const juce::ValueTree& copied, int clock, bool keepTempo) {
    juce::ValueTree shifted = copied.createCopy();
    int64_t first = INT64_MAX;
    int64_t firstNote = INT64_MAX;
    for (const auto& child : shifted) {
        if (!child.hasProperty(ScoreIds::Clock)) continue;
        // The Score child carries the start of the copied range, so silence before the first note
        // is kept.
        if (child.hasType(ScoreIds::Score) || child.hasType(ScoreIds::Note))
            first = std::min<int64_t>(first, RangeClockOf(child));
        if (child.hasType(ScoreIds::Note)) firstNote = std::min<int64_t>(firstNote, RangeClockOf(child));
    }
    if (first == INT64_MAX || firstNote == INT64_MAX) return false;
    // With the range at 960, its first note at 1000 and clock 1930, wanted is 1970, the target
    // 1960 and the shift 960.
    const double wanted = static_cast<double>(int64_t{clock} + firstNote - first);
    const int64_t target = int64_t{kPasteGrid} * static_cast<int64_t>(std::round(wanted / kPasteGrid));
    const int64_t shift = target - firstNote;
    // Checked in 64 bits before the narrowing cast below.
    if (shift < INT32_MIN || shift > INT32_MAX) return false;
    if (!ShiftTreeClocksStrict(static_cast<int>(shift), shifted)) return false;
    return ChangeNotesAndParameters({}, shifted, keepTempo);
}

// Transposes and shifts the copied tree in place, ready for a later paste. The tree is a shared
// handle, so after a false return the children handled before the failing one stay changed in the
// caller's tree.
bool NWSingerWrapper::ApplyNoteChanges(juce::ValueTree copied, int clockShift, int noteShift,
                                       std::pair<int, int> noteBounds, std::pair<double, double> logF0Bounds,
                                       bool keepLyric) {
    const EditBracket edit(*this);
    const juce::Identifier logF0 = SongTrackCurves::FrameName(8);
    for (auto child : copied) {
        if (child.hasType(ScoreIds::Note)) {
            const int n = CommonUtilities::GetNoteNumber(child) + noteShift;
            // The upper bound is exclusive, as it is for the curve values below.
            if (n < noteBounds.first || n >= noteBounds.second) return false;
            // Note number 59 moved up by 3 gives 62, stored as octave 5 and step 2.
            child.setProperty(ScoreIds::PitchOctave, n / kRangeSemitonesPerOctave, nullptr);
            child.setProperty(ScoreIds::PitchStep, n % kRangeSemitonesPerOctave, nullptr);
            const juce::var& doReMi = child[ScoreIds::DoReMi];
            // Only a true boolean counts; a number stored in this property leaves the lyric alone.
            if (doReMi.isBool() && static_cast<bool>(doReMi) && !keepLyric) {
                const int code = ToIntSafely(child[ScoreIds::NoteLanguage]);
                // Stored codes start at 1 and language ids at 0, so code 3 gives id 2. A code
                // outside the range falls back to the track's voice language.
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
                // The curve holds natural logarithms, so transposing is an addition: 12 semitones
                // add ln 2, about 0.693, and 3 add about 0.173.
                const double shift = noteShift * std::log(2.0) / kRangeSemitonesPerOctave;
                double low = INFINITY;
                double high = -INFINITY;
                for (auto& value : values) {
                    // Marks stand for steps without a user value; adding to them would turn them
                    // into something else.
                    if (SongTrackCurves::IsMark(value)) continue;
                    value += shift;
                    low = std::min(low, value);
                    high = std::max(high, value);
                }
                // With marks alone, low stays above high and there is nothing to check.
                if (high >= low && (low < logF0Bounds.first || high >= logF0Bounds.second)) return false;
                const int index = ToIntSafely(segment[ParameterTreeIds::Index]);
                const int length = ToIntSafely(segment[ParameterTreeIds::Length]);
                const juce::ValueTree replaced = EncodeCurveSegment(logF0, values, index, length);
                const int at = child.indexOf(segment);
                child.removeChild(at, nullptr);
                // Goes back to the same place among the children; if nothing valid was encoded,
                // the curve is left out of the copy.
                if (replaced.isValid()) child.addChild(replaced, at, nullptr);
            }
        } else if (child.hasType(ScoreIds::Score) && noteShift != 0) {
            for (auto mark : child)
                if (mark.hasType(ScoreIds::Key))
                    mark.setProperty(ScoreIds::Fifths, TransposeFifths(ToIntSafely(mark[ScoreIds::Fifths]), noteShift),
                                     nullptr);
        }
        // Runs for each child whatever its type, so notes, marks, timing and curves move together.
        if (!ShiftTreeClocks(clockShift, child)) return false;
    }
    return true;
}
