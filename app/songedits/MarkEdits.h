#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

#include "app/songedits/IScoreChangeFrame.h"

namespace cantelo {

class Score;

// The edits of a song track's tempo ("Sound"), time-signature ("Time"), key ("Key") and
// dynamics ("Dynamics") marks, each one mark change of the frame, and the solfège lyrics
// that follow the key. voiceLanguage names the syllables of notes without a language.
class MarkEdits {
public:
    MarkEdits(Score& score, juce::UndoManager* undoManager, IScoreChangeFrame& frame)
        : score(score), undoManager(undoManager), frame(frame) {}

    bool AddMarks(const std::vector<juce::ValueTree>& marks, bool rederive, int voiceLanguage);
    // Every mark must have the type of the first; indices address that type's track.
    bool ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks, bool rederive,
                     int voiceLanguage);
    // The indices address the track as it was before the call.
    bool DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool rederive,
                     int voiceLanguage);
    // Every tempo mark gives way to the events; false, with nothing changed, when an event
    // is not a tempo mark.
    bool ReplaceTempoMarks(const std::vector<juce::ValueTree>& events);
    // Renames every DoReMi note after the key in force at it, with undo.
    void UpdateMarkDerivedNotes(int voiceLanguage);

private:
    Score& score;
    juce::UndoManager* undoManager;
    IScoreChangeFrame& frame;
};

}  // namespace cantelo
