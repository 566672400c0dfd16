#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// Lyric marks moved out of the notes' lyrics.
namespace LyricMarkEdits {

// What left the lyrics: each mark once, in the order of the mark lists, and how many
// notes lost one.
struct RemovedMarks {
    juce::String marks;
    int notes = 0;
};

// A lyric holding a mark of one of the symbols (each a property of symbols listing the
// marks that stand for it) loses the mark and sets the symbol's note property; the first
// mark found of each symbol counts. Then every other lyric mark leaves the lyrics.
RemovedMarks MoveSymbolsToNoteProperties(juce::ValueTree notes, const juce::ValueTree& symbols,
                                         juce::UndoManager* undoManager);

}  // namespace LyricMarkEdits

}  // namespace cantelo
