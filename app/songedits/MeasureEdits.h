#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

namespace cantelo {

class ITrackAdjustments;
class Score;
class TimeSignatureTrack;

// Inserting and deleting whole measures: everything after the gap moves with it. The
// score's side first, which the caller frames; then the whole edit of a track.
namespace MeasureEdits {

// The measure that holds the clock, counted from 0.
int MeasureOf(const TimeSignatureTrack& signatures, int clock);

// The time signatures at or after start with their clocks n measures later, by their
// indices; false when a measure would leave the int range.
struct MovedSignatures {
    std::vector<int> indices;
    std::vector<juce::ValueTree> events;
};
bool SignaturesAfterInsertedMeasures(const TimeSignatureTrack& signatures, int start, int64_t n,
                                     MovedSignatures& moved);

// Opens the gap of n measures at start (the measure that holds clock): the signatures go
// where SignaturesAfterInsertedMeasures put them, the notes and the other marks at or
// after start move by the gap. Returns the gap in ticks.
int OpenMeasureGap(Score& score, int clock, int start, int64_t n, const MovedSignatures& signatures,
                   juce::UndoManager* undoManager);

// The marks in force at end, moved to start, that must hold from start on once the gap
// [start, end) is closed; invalid where a mark starts at end itself.
struct KeptMarks {
    juce::ValueTree tempo, signature, key, dynamics;
};
KeptMarks MarksToKeep(const Score& score, int start, int end);

// Closes the gap [start, end) of n measures: notes inside go, notes that cross a bound
// are cut at it, later notes and marks move back, and the kept marks are added where
// they change what is in force.
void CloseMeasureGap(Score& score, int start, int end, int64_t n, const KeptMarks& kept,
                     juce::UndoManager* undoManager);

// Opens or closes a gap of whole measures at the measure that holds the clock and moves
// everything after it, the curves too. One undo step; false with nothing done for a
// negative clock or no measures, or when a clock or a curve would pass what a track
// can hold.
bool InsertMeasures(ITrackAdjustments& track, int clock, unsigned count);
bool DeleteMeasures(ITrackAdjustments& track, int clock, unsigned count);

}  // namespace MeasureEdits

}  // namespace cantelo
