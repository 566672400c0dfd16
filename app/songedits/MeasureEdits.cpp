/*
 * Opens and closes gaps of whole measures in a score, moving notes and marks together. To open
 * one, SignaturesAfterInsertedMeasures works out the moved time signatures without touching the
 * track, so the caller can still give up, and OpenMeasureGap then writes them and shifts the rest.
 * To close one, MarksToKeep must run first, because CloseMeasureGap deletes the marks it reads and
 * afterwards puts back those still needed at the start of the gap.
 */
#include "app/songedits/MeasureEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songedits/RangeEvents.h"

namespace cantelo {

namespace MeasureEdits {

using RangeEvents::ClockOf;
using RangeEvents::DiffersFromMarkInForce;
using RangeEvents::EndOf;

namespace {

// Moves every valid event at or after from by shift, in one replacement.
void ShiftEventsFrom(EventTrack& track, int from, int shift, juce::UndoManager* undoManager) {
    // The track is written only after the loop, so the collected indices still match its events.
    // An event exactly at from moves too.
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
    // For a gap of [480, 1440), marks at 480 and 1439 are left out and one at 1440 lands on 480.
    // The marks must be collected before Clear empties the track.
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

// Finds the mark in force at clock, the end of the gap, and places it at start. A mark exactly on
// clock gives an invalid tree: closing the gap moves that one to start anyway, and a second would
// collide with it.
juce::ValueTree MarkToKeep(const EventTrack& track, int clock, int start) {
    int index = -1;
    juce::ValueTree mark = track.GetEventAt(clock, index);
    if (!mark.isValid() || ClockOf(mark) == clock) return {};
    mark.setProperty(ScoreIds::Clock, start, nullptr);
    return mark;
}

// Notes inside [start, end) go, notes that cross a bound are cut at it, later notes move back.
void CloseNoteGap(NoteTrack& notes, int start, int end, juce::UndoManager* undoManager) {
    // With a gap of [100, 200), a note from 250 moves to 150, one over 120 to 180 goes, one over
    // 150 to 260 becomes 100 with duration 60, and one over 50 to 150 keeps duration 50.
    const int length = end - start;
    for (int i = 0; i < notes.GetNumEvents();) {
        juce::ValueTree note = notes.GetEvent(i);
        const int noteStart = ClockOf(note);
        const int noteEnd = EndOf(note);
        bool done = true;
        if (noteEnd <= start || noteStart >= end) {
            if (noteStart >= end) {
                note.setProperty(ScoreIds::Clock, noteStart - length, nullptr);
                done = notes.ReplaceMany({i}, {note}, undoManager);
            }
        } else if (noteStart >= start && noteEnd <= end) {
            // The next note takes index i after a removal, so i must not advance.
            if (!notes.Remove(i, undoManager)) break;
            continue;
        } else if (noteStart >= start) {
            note.setProperty(ScoreIds::Clock, start, nullptr);
            note.setProperty(ScoreIds::Duration, noteEnd - end, nullptr);
            done = notes.ReplaceMany({i}, {note}, undoManager);
        } else {
            // A note reaching across the whole gap also lands here and ends at start, without its
            // part after end.
            note.setProperty(ScoreIds::Duration, start - noteStart, nullptr);
            done = notes.ReplaceMany({i}, {note}, undoManager);
        }
        if (!done) break;
        ++i;
    }
}

// The signatures inside the gap go; those after it move back by n measures.
void CloseSignatureGap(TimeSignatureTrack& signatures, int start, int end, int64_t n, juce::UndoManager* undoManager) {
    // Edits gather in the buffer while the track stays as it was, so measure numbers and start
    // clocks are read from the old signatures until Store writes the result.
    TimeSignatureTrack::EditBuffer edit(signatures);
    edit.Load(signatures.tree);
    for (int i = 0; i < signatures.GetNumEvents(); ++i) {
        juce::ValueTree event = signatures.GetEvent(i);
        if (!signatures.IsValidEvent(event)) continue;
        const int eventClock = ClockOf(event);
        if (eventClock >= start && eventClock < end) {
            edit.Remove(i);
        } else if (eventClock >= end) {
            // With n = 2, a signature in measure 8 goes to the start of measure 6; the result is
            // held at 0 or above.
            const int64_t moved = std::max<int64_t>(MeasureOf(signatures, eventClock) - n, 0);
            event.setProperty(ScoreIds::Clock, signatures.GetMeasureStartClock(static_cast<int>(moved)), nullptr);
            edit.Replace(i, event);
        }
    }
    edit.Store(signatures.tree, undoManager);
}

}  // namespace

// Rounds down, so position 2.75 lies in measure 2 and a negative one such as -0.25 in measure -1,
// where a plain cast would give 0.
int MeasureOf(const TimeSignatureTrack& signatures, int clock) {
    return static_cast<int>(std::floor(signatures.GetMeasurePosition(clock)));
}

bool SignaturesAfterInsertedMeasures(const TimeSignatureTrack& signatures, int start, int64_t n,
                                     MovedSignatures& moved) {
    for (int i = 0; i < signatures.GetNumEvents(); ++i) {
        juce::ValueTree event = signatures.GetEvent(i);
        if (!signatures.IsValidEvent(event) || ClockOf(event) < start) continue;
        // Added in 64 bits so that a measure number too large for int is noticed. On false the
        // track is unchanged, but moved may already hold earlier signatures.
        const int64_t measure = MeasureOf(signatures, ClockOf(event)) + n;
        if (measure > std::numeric_limits<int>::max()) return false;
        event.setProperty(ScoreIds::Clock, signatures.GetMeasureStartClock(static_cast<int>(measure)), nullptr);
        moved.indices.push_back(i);
        moved.events.push_back(event);
    }
    return true;
}

int OpenMeasureGap(Score& score, int clock, int start, int64_t n, const MovedSignatures& signatures,
                   juce::UndoManager* undoManager) {
    TimeSignatureTrack& signatureTrack = *score.timeSignatureTrack;
    // The signatures move first, so that the length read next is the one in force at clock once
    // those from start on have made way.
    if (!signatures.indices.empty()) signatureTrack.ReplaceMany(signatures.indices, signatures.events, undoManager);
    const int measureLength = std::max(signatureTrack.GetMeasureLengthAt(clock), 0);
    // Two measures of length 1920 give a gap of 3840. The product must fit in int, as the cast
    // narrows it.
    const int gap = static_cast<int>(n * measureLength);
    ShiftEventsFrom(score.noteTrack, start, gap, undoManager);
    ShiftEventsFrom(*score.tempoTrack, start, gap, undoManager);
    ShiftEventsFrom(*score.keyTrack, start, gap, undoManager);
    ShiftEventsFrom(score.dynamicsTrack, start, gap, undoManager);
    return gap;
}

// Passes end as the clock to look up, so each result is the mark that the music after the gap was
// relying on.
KeptMarks MarksToKeep(const Score& score, int start, int end) {
    return {MarkToKeep(*score.tempoTrack, end, start), MarkToKeep(*score.timeSignatureTrack, end, start),
            MarkToKeep(*score.keyTrack, end, start), MarkToKeep(score.dynamicsTrack, end, start)};
}

void CloseMeasureGap(Score& score, int start, int end, int64_t n, const KeptMarks& kept,
                     juce::UndoManager* undoManager) {
    TimeSignatureTrack& signatures = *score.timeSignatureTrack;
    CloseNoteGap(score.noteTrack, start, end, undoManager);
    CloseMarkGap(*score.tempoTrack, start, end, undoManager);
    CloseMarkGap(*score.keyTrack, start, end, undoManager);
    CloseMarkGap(score.dynamicsTrack, start, end, undoManager);
    CloseSignatureGap(signatures, start, end, n, undoManager);

    // A kept mark goes back only if the closed track no longer gives the same values at that
    // place; a mark from before the gap usually still does, and adding it would only repeat it.
    if (kept.tempo.isValid() && DiffersFromMarkInForce(*score.tempoTrack, kept.tempo, {ScoreIds::Tempo}))
        score.tempoTrack->Add(kept.tempo, undoManager);
    if (kept.signature.isValid() &&
        DiffersFromMarkInForce(signatures, kept.signature, {ScoreIds::Beats, ScoreIds::BeatType}))
        signatures.Add(kept.signature, undoManager);
    if (kept.key.isValid() && DiffersFromMarkInForce(*score.keyTrack, kept.key, {ScoreIds::Fifths, ScoreIds::Mode}))
        score.keyTrack->Add(kept.key, undoManager);
    // Dynamics need a mark still in force at start as well: if the first dynamics mark lay inside
    // the gap, it is not put back.
    int dynamicsIndex = -1;
    if (kept.dynamics.isValid() && score.dynamicsTrack.GetEventAt(start, dynamicsIndex).isValid() &&
        DiffersFromMarkInForce(score.dynamicsTrack, kept.dynamics, {ScoreIds::Value}))
        score.dynamicsTrack.Add(kept.dynamics, undoManager);
}

}  // namespace MeasureEdits

}  // namespace cantelo
