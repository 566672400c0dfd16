// The frame of the track's score edits, and the note edits of the piano roll run in it.
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ParameterSaveActions.h"

// Runs a score change handed in as a function inside an edit bracket and a new undo transaction,
// and returns that function's result. The other methods forward their arguments to noteEdits, with
// AddNotes adding the track's default note language.
bool NWSingerWrapper::RunScoreChange(const juce::String& name, const std::function<bool()>& change) {
    const EditBracket edit(*this);
    ClearAnalysedLengthKnown();
    undoManager->beginNewTransaction(name);
    const auto buffer = BeginScoreChange();
    // The result is kept until EndScoreChange has run, so a change that returns false still closes
    // what BeginScoreChange opened.
    const bool result = change();
    EndScoreChange(buffer);
    return result;
}

bool NWSingerWrapper::ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& notes) {
    return noteEdits.ChangeNotes(indices, notes);
}

bool NWSingerWrapper::AddNotes(const std::vector<juce::ValueTree>& notes) {
    return noteEdits.AddNotes(notes, defaultNoteLanguage);
}

bool NWSingerWrapper::DeleteNotes(const std::vector<int>& indices) {
    return noteEdits.DeleteNotes(indices);
}

bool NWSingerWrapper::QuantizeNotes(const std::vector<int>& indices, int gridTicks) {
    return noteEdits.QuantizeNotes(indices, gridTicks);
}

bool NWSingerWrapper::JoinNotes(const std::vector<int>& indices, const juce::ValueTree& joined) {
    return noteEdits.JoinNotes(indices, joined);
}

bool NWSingerWrapper::SplitNote(int index, const std::vector<juce::ValueTree>& pieces) {
    return noteEdits.SplitNote(index, pieces);
}
