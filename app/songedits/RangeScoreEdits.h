#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

namespace cantelo {

class EventTrack;
class NoteTrack;
class Score;

// The score's side of copying and changing ranges of a song track with their marks:
// ranges are (start tick, end tick), merged by the caller. The caller frames the change
// and carries the timing and curves.
namespace RangeScoreEdits {

// Appends copies of the marks of a track in force over [start, end) to scoreChild: the
// one in force at start, moved to start, then the later ones before end.
void CopyMarks(const EventTrack& track, int start, int end, juce::ValueTree& scoreChild);

// Tempo, key and dynamics marks, in that order.
struct RangeMarks {
    std::vector<juce::ValueTree> tempos;
    std::vector<juce::ValueTree> keys;
    std::vector<juce::ValueTree> dynamics;
};

// The marks that must still hold after each cleared range.
RangeMarks MarksInForceAfter(const Score& score, const std::vector<std::pair<int, int>>& markRanges);

// Notes inside a range go; notes that cross a bound are cut at it.
void ClearNoteRanges(NoteTrack& notes, const std::vector<std::pair<int, int>>& noteRanges,
                     juce::UndoManager* undoManager);

// The dynamics and key marks inside the ranges go, and the tempo marks unless keepTempo.
void ClearMarkRanges(Score& score, const std::vector<std::pair<int, int>>& markRanges, bool keepTempo,
                     juce::UndoManager* undoManager);

// The content's marks (of its "Score" children), then the kept ones, each added where it
// changes what is in force; tempo marks only without keepTempo.
void AddRangeMarks(Score& score, const juce::ValueTree& content, const RangeMarks& kept, bool keepTempo,
                   juce::UndoManager* undoManager);

}  // namespace RangeScoreEdits

}  // namespace cantelo
