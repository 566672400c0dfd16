// Inserting and deleting whole measures: everything after the gap moves with it,
// notes, marks and curves, in one undo step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/songtrack/CurveSegments.h"
#include "app/songtrack/CurveSnapshot.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ParameterSaveActions.h"

namespace {

using SongTrackCurves::kTicksPerCurveStep;

int ClockOf(const juce::ValueTree& event) {
    return ToIntSafely(event[ScoreIds::Clock]);
}

int MeasureOf(const TimeSignatureTrack& signatures, int clock) {
    return static_cast<int>(std::floor(signatures.GetMeasurePosition(clock)));
}

// Moves every valid event at or after from by shift, in one replacement.
void ShiftEventsFrom(EventTrack& track, int from, int shift, juce::UndoManager* undoManager) {
    std::vector<int> indices;
    std::vector<juce::ValueTree> moved;
    for (int i = 0; i < track.GetNumEvents(); ++i) {
        juce::ValueTree event = track.GetEvent(i);
        if (!track.IsValidEvent(event) || ClockOf(event) < from) continue;
        event.setProperty(ScoreIds::Clock, ClockOf(event) + shift, nullptr);
        indices.push_back(i);
        moved.push_back(event);
    }
    if (!indices.empty()) track.ReplaceMany(indices, moved, undoManager);
}

// Rebuilds a mark track without the marks in [start, end), those after it moved back.
void CloseMarkGap(EventTrack& track, int start, int end, juce::UndoManager* undoManager) {
    std::vector<juce::ValueTree> kept;
    for (int i = 0; i < track.GetNumEvents(); ++i) {
        juce::ValueTree event = track.GetEvent(i);
        if (!track.IsValidEvent(event)) continue;
        const int clock = ClockOf(event);
        if (clock >= start && clock < end) continue;
        if (clock >= end) event.setProperty(ScoreIds::Clock, clock - (end - start), nullptr);
        kept.push_back(event);
    }
    track.Clear(undoManager);
    for (const auto& event : kept)
        if (!track.Add(event, undoManager)) break;
}

// The mark in force at the clock, moved to start, when it does not start at the clock
// itself: the mark that must hold from start on once the gap is closed.
juce::ValueTree MarkToKeep(const EventTrack& track, int clock, int start) {
    int index = -1;
    juce::ValueTree mark = track.GetEventAt(clock, index);
    if (!mark.isValid() || ClockOf(mark) == clock) return {};
    mark.setProperty(ScoreIds::Clock, start, nullptr);
    return mark;
}

bool DiffersFromMarkAt(const EventTrack& track, const juce::ValueTree& mark,
                       std::initializer_list<juce::Identifier> properties) {
    int index = -1;
    const juce::ValueTree current = track.GetEventAt(ClockOf(mark), index);
    if (!current.isValid()) return true;
    for (const auto& property : properties)
        if (current[property] != mark[property]) return true;
    return false;
}

}  // namespace

bool NWSingerWrapper::InsertMeasure(int clock, unsigned count) {
    if (clock < 0 || count == 0) return false;
    TimeSignatureTrack& signatures = *score.timeSignatureTrack;
    const int64_t n = std::min<int64_t>(count, std::numeric_limits<int>::max());
    const int start = signatures.GetMeasureStartClock(MeasureOf(signatures, clock));

    // The new clocks of the time signatures after the gap, over the marks as they are.
    std::vector<int> signatureIndices;
    std::vector<juce::ValueTree> movedSignatures;
    for (int i = 0; i < signatures.GetNumEvents(); ++i) {
        juce::ValueTree event = signatures.GetEvent(i);
        if (!signatures.IsValidEvent(event) || ClockOf(event) < start) continue;
        const int64_t measure = MeasureOf(signatures, ClockOf(event)) + n;
        if (measure > std::numeric_limits<int>::max()) return false;
        event.setProperty(ScoreIds::Clock, signatures.GetMeasureStartClock(static_cast<int>(measure)), nullptr);
        signatureIndices.push_back(i);
        movedSignatures.push_back(event);
    }

    // Gaps that would carry a clock or a curve past what the track can hold are refused
    // before anything changes. The measure length is that in force once the signatures
    // have moved, which is at most the longest of the track's measures now.
    int64_t longestMeasure = TimeSignatureTrack::MeasureLengthOf(4, 4);
    for (int i = 0; i < signatures.GetNumEvents(); ++i)
        longestMeasure = std::max<int64_t>(longestMeasure, signatures.GetMeasureLengthAt(ClockOf(signatures.GetEvent(i))));
    const int64_t longestGap = n * longestMeasure;
    if (int64_t{std::max(score.GetEndClock(), start)} + longestGap > std::numeric_limits<int>::max() ||
        longestGap / kTicksPerCurveStep > kMaxCurveElements)
        return false;

    CurveSnapshot curves = TakeCurveSnapshot(*this);
    undoManager->beginNewTransaction(count > 1 ? NEEDS_TRANS("Insert Measures") : NEEDS_TRANS("Insert Measure"));
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 1);
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
    if (onBeginScoreReplace) onBeginScoreReplace(this);

    if (!signatureIndices.empty()) signatures.ReplaceMany(signatureIndices, movedSignatures, undoManager);
    const int measureLength = std::max(signatures.GetMeasureLengthAt(clock), 0);
    const int gap = static_cast<int>(n * measureLength);
    ShiftEventsFrom(score.noteTrack, start, gap, undoManager);
    ShiftEventsFrom(*score.tempoTrack, start, gap, undoManager);
    ShiftEventsFrom(*score.keyTrack, start, gap, undoManager);
    ShiftEventsFrom(score.dynamicsTrack, start, gap, undoManager);

    if (onEndScoreReplace) onEndScoreReplace(this);
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));

    const size_t at = static_cast<size_t>(start / kTicksPerCurveStep);
    const size_t inserted = static_cast<size_t>(std::max(gap, 0) / kTicksPerCurveStep);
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
    const int measure = MeasureOf(signatures, clock);
    const int start = signatures.GetMeasureStartClock(measure);
    const int end = std::max(
        start, signatures.GetMeasureStartClock(static_cast<int>(std::min<int64_t>(measure + n, std::numeric_limits<int>::max()))));
    const int length = end - start;

    const juce::ValueTree keptTempo = MarkToKeep(*score.tempoTrack, end, start);
    const juce::ValueTree keptSignature = MarkToKeep(signatures, end, start);
    const juce::ValueTree keptKey = MarkToKeep(*score.keyTrack, end, start);
    const juce::ValueTree keptDynamics = MarkToKeep(score.dynamicsTrack, end, start);

    CurveSnapshot curves = TakeCurveSnapshot(*this);
    undoManager->beginNewTransaction(count > 1 ? NEEDS_TRANS("Delete Measures") : NEEDS_TRANS("Delete Measure"));
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 1);
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
    if (onBeginScoreReplace) onBeginScoreReplace(this);

    NoteTrack& notes = score.noteTrack;
    for (int i = 0; i < notes.GetNumEvents();) {
        juce::ValueTree note = notes.GetEvent(i);
        const int noteStart = ClockOf(note);
        const int noteEnd = noteStart + std::max(ToIntSafely(note[ScoreIds::Duration]), 0);
        bool done = true;
        if (noteEnd <= start || noteStart >= end) {
            if (noteStart >= end) {
                note.setProperty(ScoreIds::Clock, noteStart - length, nullptr);
                done = notes.ReplaceMany({i}, {note}, undoManager);
            }
        } else if (noteStart >= start && noteEnd <= end) {
            if (!notes.Remove(i, undoManager)) break;
            continue;
        } else if (noteStart >= start) {
            note.setProperty(ScoreIds::Clock, start, nullptr);
            note.setProperty(ScoreIds::Duration, noteEnd - end, nullptr);
            done = notes.ReplaceMany({i}, {note}, undoManager);
        } else {
            note.setProperty(ScoreIds::Duration, start - noteStart, nullptr);
            done = notes.ReplaceMany({i}, {note}, undoManager);
        }
        if (!done) break;
        ++i;
    }

    CloseMarkGap(*score.tempoTrack, start, end, undoManager);
    CloseMarkGap(*score.keyTrack, start, end, undoManager);
    CloseMarkGap(score.dynamicsTrack, start, end, undoManager);

    TimeSignatureTrack::EditBuffer edit(signatures);
    edit.Load(signatures.tree);
    for (int i = 0; i < signatures.GetNumEvents(); ++i) {
        juce::ValueTree event = signatures.GetEvent(i);
        if (!signatures.IsValidEvent(event)) continue;
        const int eventClock = ClockOf(event);
        if (eventClock >= start && eventClock < end) {
            edit.Remove(i);
        } else if (eventClock >= end) {
            const int64_t moved = std::max<int64_t>(MeasureOf(signatures, eventClock) - n, 0);
            event.setProperty(ScoreIds::Clock, signatures.GetMeasureStartClock(static_cast<int>(moved)), nullptr);
            edit.Replace(i, event);
        }
    }
    edit.Store(signatures.tree, undoManager);

    if (keptTempo.isValid() && DiffersFromMarkAt(*score.tempoTrack, keptTempo, {ScoreIds::Tempo}))
        score.tempoTrack->Add(keptTempo, undoManager);
    if (keptSignature.isValid() &&
        DiffersFromMarkAt(signatures, keptSignature, {ScoreIds::Beats, ScoreIds::BeatType}))
        signatures.Add(keptSignature, undoManager);
    if (keptKey.isValid() && DiffersFromMarkAt(*score.keyTrack, keptKey, {ScoreIds::Fifths, ScoreIds::Mode}))
        score.keyTrack->Add(keptKey, undoManager);
    int dynamicsIndex = -1;
    if (keptDynamics.isValid() && score.dynamicsTrack.GetEventAt(start, dynamicsIndex).isValid() &&
        DiffersFromMarkAt(score.dynamicsTrack, keptDynamics, {ScoreIds::Value}))
        score.dynamicsTrack.Add(keptDynamics, undoManager);

    if (onEndScoreReplace) onEndScoreReplace(this);
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));

    const size_t first = static_cast<size_t>(start / kTicksPerCurveStep);
    const size_t last = std::max(first, static_cast<size_t>(end / kTicksPerCurveStep));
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
