#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

#include "app/songedits/IScoreChangeFrame.h"

namespace cantelo {

class NoteTrack;

// The note edits of a song track's note track, each one score change of the frame:
// lists the note track would refuse are refused before a change begins.
class NoteEdits {
public:
    NoteEdits(NoteTrack& notes, juce::UndoManager* undoManager, IScoreChangeFrame& frame)
        : notes(notes), undoManager(undoManager), frame(frame) {}

    // Nothing to do (no index, or every note as it is) succeeds without an undo step.
    bool ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& changed);
    // A note without a note language (or with 0) takes defaultNoteLanguage.
    bool AddNotes(const std::vector<juce::ValueTree>& added, int64_t defaultNoteLanguage);
    bool DeleteNotes(const std::vector<int>& indices);
    // Starts and ends snapped to the grid (1 tick for 0); a note that snaps to no length goes.
    bool QuantizeNotes(const std::vector<int>& indices, int gridTicks);
    // Both refuse, before a change begins, an index that names no note.
    bool JoinNotes(const std::vector<int>& indices, const juce::ValueTree& joined);
    bool SplitNote(int index, const std::vector<juce::ValueTree>& pieces);

private:
    NoteTrack& notes;
    juce::UndoManager* undoManager;
    IScoreChangeFrame& frame;
};

}  // namespace cantelo
