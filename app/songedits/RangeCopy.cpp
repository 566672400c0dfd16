// Copying a range of a song track: its marks, its notes with their phoneme timing, and
// the curve values between them.
#include "app/songedits/RangeEdits.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/document/GlobalParameterTables.h"
#include "app/document/Score.h"
#include "app/songedits/CopyWindow.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/CurveSnapshot.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/KeptEditTiming.h"
#include "app/songedits/NoteRangeTrees.h"
#include "app/songedits/RangeEvents.h"
#include "app/songedits/RangeScoreEdits.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TrackLabels.h"

namespace cantelo {

namespace RangeEdits {

using SongTrackCurves::kTicksPerCurveStep;

using RangeEvents::ClockOf;
using RangeEvents::kTimingValuesPerPhoneme;

namespace {

// Writes the note's timing relative to itself so that it can be placed at another clock: Offset is
// the seconds from the note's clock to the start of its first label, and each Data child is the
// step from the value before. PlaceCopiedTiming undoes this by adding the steps up from the new
// note start. The note needs a valid place in source.timing, which is read without a bounds check.
void AppendNoteTiming(const PhonemeTimingView& source, const CopiedNote& queued, juce::ValueTree& root) {
    const juce::ValueTree note = source.notes.GetEvent(queued.index);
    const std::vector<double>& timing = source.timing;
    const int first = queued.firstLabel;
    const int count = queued.labelCount;
    juce::ValueTree child(NoteRangeTrees::Timing);
    child.setProperty(ScoreIds::Clock, note[ScoreIds::Clock], nullptr);
    child.setProperty(ScoreIds::Duration, note[ScoreIds::Duration], nullptr);
    // The value just before a note's first one is the end of the label before it, which is where
    // this note's phonemes start. With five values a label and firstLabel 2, begin is 10 and the
    // start is timing[9]; the song's first label has none before it and starts at 0.
    const size_t begin = static_cast<size_t>(kTimingValuesPerPhoneme * first);
    const double phonemeStart = first == 0 ? 0.0 : timing[begin - 1];
    child.setProperty(NoteRangeTrees::Offset, phonemeStart - source.tempo.ClockToSeconds(ClockOf(note)), nullptr);
    for (size_t k = begin; k < begin + static_cast<size_t>(kTimingValuesPerPhoneme * count); ++k) {
        juce::ValueTree data(NoteRangeTrees::Data);
        data.setProperty(ScoreIds::Value, k == 0 ? timing[k] : timing[k] - timing[k - 1], nullptr);
        child.appendChild(data, nullptr);
    }
    root.appendChild(child, nullptr);
}

// The curve values of [x, y) from the first to the last step that holds a user value.
void AppendCurveValues(ITrackAdjustments& track, int x, int y, juce::ValueTree& root) {
    // Both ends round down, so stretches that meet at a tick also meet at a step, without overlap:
    // were a step 10 ticks, [25, 47) would give steps 2 and 3, and a stretch from 47 would go on
    // with step 4.
    const int firstStep = x / kTicksPerCurveStep;
    const int endStep = std::max(firstStep, y / kTicksPerCurveStep);
    if (endStep <= firstStep) return;
    CurveSnapshot values;
    // One span serves all the curves, from the earliest user value in any of them to the latest,
    // so that a single Clock and Duration fit the whole child. Both indices count from firstStep.
    int firstSet = INT32_MAX;
    int lastSet = -1;
    for (size_t k = 0; k < SongTrackCurves::kCount; ++k) {
        track.GetFrameParameters(cantelo::CurveKinds[k].kind, values[k], false, firstStep, endStep - firstStep, false);
        for (size_t j = 0; j < values[k].size(); ++j) {
            if (SongTrackCurves::IsMark(values[k][j])) continue;
            firstSet = std::min(firstSet, static_cast<int>(j));
            lastSet = std::max(lastSet, static_cast<int>(j));
        }
    }
    // Without a user value in any curve no child is added, so a later paste leaves the curves
    // there alone.
    if (lastSet < 0) return;
    juce::ValueTree child(NoteRangeTrees::Parameter);
    // With firstStep 100, firstSet 3 and lastSet 7 the child starts at step 103 and lasts 5 steps,
    // both written in ticks.
    child.setProperty(ScoreIds::Clock, (firstStep + firstSet) * kTicksPerCurveStep, nullptr);
    child.setProperty(ScoreIds::Duration, (lastSet - firstSet + 1) * kTicksPerCurveStep, nullptr);
    for (size_t k = 0; k < SongTrackCurves::kCount; ++k) {
        // A curve may have returned fewer values than the others, so both ends are held to its own
        // size. A span left empty passes the all_of test below and is skipped like one of marks
        // only.
        const auto begin =
            values[k].begin() + std::min<std::ptrdiff_t>(firstSet, static_cast<std::ptrdiff_t>(values[k].size()));
        const auto end =
            values[k].begin() + std::min<std::ptrdiff_t>(lastSet + 1, static_cast<std::ptrdiff_t>(values[k].size()));
        const std::vector<double> span(begin, end);
        if (std::all_of(span.begin(), span.end(), SongTrackCurves::IsMark)) continue;
        const juce::ValueTree segment = EncodeCurveSegment(cantelo::CurveKinds[k].valueId, span, 0, -1);
        if (segment.isValid()) child.appendChild(segment, nullptr);
    }
    root.appendChild(child, nullptr);
}

}  // namespace

// Fills root in the order the range is walked: the Score child first, then timing and curves from
// left to right. An empty or negative range or an invalid root adds nothing and still returns
// true, as every path does, so the result does not tell whether anything was copied.
bool CopyRange(ITrackAdjustments& track, std::pair<int, int> range, juce::ValueTree root) {
    const auto [s, e] = range;
    if (s == e || s < 0 || e < 0 || !root.isValid()) return true;
    Score& score = track.GetScore();
    // The track's own labels and timing where it holds them, else copies.
    const TrackLabels labels(track);
    // Declared outside the branch because timing may point at it until the function ends.
    std::vector<double> ownTiming;
    const std::vector<double>* const held = track.HeldDurationParameters(false);
    const std::vector<double>* timing = held;
    if (timing == nullptr) {
        track.GetDurationParameters(ownTiming, false);
        timing = &ownTiming;
    }
    // One conversion of the timing, from the last one the track kept, rather than one a note.
    // The track's shared list is converted as itself: the record of the edit that follows
    // lends that list's ticks without comparing it again.
    KeptEditTiming* kept = track.GetKeptEditTiming();
    const std::vector<double>* ticks = nullptr;
    if (kept != nullptr) {
        // The shared list is used only if it is the very list timing points to; otherwise the
        // values are converted from the plain reference.
        const std::shared_ptr<const std::vector<double>> shared =
            held != nullptr ? track.SharedDurationParameters() : nullptr;
        ticks = shared != nullptr && shared.get() == timing ? &kept->currentTicks.Convert(*score.tempoTrack, shared)
                                                            : &kept->currentTicks.Convert(*score.tempoTrack, *timing);
    }
    const bool ticksAtLabelEndsRise = ticks != nullptr && kept->currentTicks.LabelEndsRise();
    const PhonemeTimingView source{score.noteTrack, *score.tempoTrack, labels.Labels(),         *timing,
                                   ticks,           labels.Cut(),      labels.CutInNoteOrder(), ticksAtLabelEndsRise};

    // Added before the notes are looked for, so the range's marks are copied even when it holds no
    // note.
    juce::ValueTree scoreChild(ScoreIds::Score);
    scoreChild.setProperty(ScoreIds::Clock, s, nullptr);
    scoreChild.setProperty(ScoreIds::Duration, e - s, nullptr);
    RangeScoreEdits::CopyMarks(*score.tempoTrack, s, e, scoreChild);
    RangeScoreEdits::CopyMarks(*score.keyTrack, s, e, scoreChild);
    RangeScoreEdits::CopyMarks(score.dynamicsTrack, s, e, scoreChild);
    root.appendChild(scoreChild, nullptr);

    std::deque<CopiedNote> queue;
    // From here on the stretch copied is [w, a), not [s, e), and the queue holds the notes whose
    // phonemes are to be copied in it. Without notes the whole window is a single curve stretch.
    const auto [w, a] = FindCopyWindow(source, score.noteTrack.EndsRise(), s, e, root, queue);
    if (w == a) return true;
    if (queue.empty()) {
        AppendCurveValues(track, w, a, root);
        return true;
    }
    // c is the tick up to which the window has been copied. With a window of [0, 960) and one note
    // whose phonemes span [240, 480), the walk writes curves for [0, 240), the note's timing and
    // curves for [240, 480), then curves for [480, 960).
    int c = w;
    while (c < a) {
        if (queue.empty()) {
            AppendCurveValues(track, c, a, root);
            break;
        }
        const CopiedNote next = queue.front();
        // The note is taken whole, even when its phonemes end past a. It leaves the queue here, so
        // the walk goes on even if its stretch is empty and c stays put.
        if (next.phonemeStart == c) {
            AppendNoteTiming(source, next, root);
            AppendCurveValues(track, c, next.phonemeEnd, root);
            c = next.phonemeEnd;
            queue.pop_front();
        } else if (next.phonemeStart > c) {
            // The gap before the note gets its own curve child; the note itself stays queued and
            // is taken on the next turn, when c equals its start.
            AppendCurveValues(track, c, next.phonemeStart, root);
            c = next.phonemeStart;
        } else {
            // The next note's phonemes start before what is already copied, so the walk stops, and
            // the rest of the window gets neither timing nor curves.
            break;
        }
    }
    return true;
}

}  // namespace RangeEdits

}  // namespace cantelo
