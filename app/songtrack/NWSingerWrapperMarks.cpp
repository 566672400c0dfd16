// The frame of the track's mark edits, and the mark edits of the mark lanes run in it.
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/NWSingerWrapper.h"

// Runs a mark change as one undo transaction, with a parameter-saving action before it and another
// after it, both sharing one buffer. Undo replays a transaction backwards, so the two swap their
// places around the change. When the change refuses, AbandonMarkEdit takes the transaction back
// instead. The public mark edits hand their arguments to markEdits, most with the voice language
// added.
bool NWSingerWrapper::RunMarkChange(const juce::String& name, bool replacesScore,
                                    const std::function<bool()>& change) {
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);
    undoManager->beginNewTransaction(name);
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 0);
    if (!undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer))) return false;
    // Each begin call is matched by an end call, made below on success and in AbandonMarkEdit on
    // refusal.
    if (replacesScore && onBeginScoreReplace) onBeginScoreReplace(this);
    if (!change()) {
        AbandonMarkEdit(replacesScore);
        return false;
    }
    if (replacesScore && onEndScoreReplace) onEndScoreReplace(this);
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));
    return true;
}

void NWSingerWrapper::RestartRendering() {
    synthPosition.store(0);
}

bool NWSingerWrapper::AddMarks(const std::vector<juce::ValueTree>& marks, bool rederive) {
    return markEdits.AddMarks(marks, rederive, voiceLanguage);
}

bool NWSingerWrapper::ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                                  bool rederive) {
    return markEdits.ChangeMarks(indices, marks, rederive, voiceLanguage);
}

bool NWSingerWrapper::DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool rederive) {
    return markEdits.DeleteMarks(indices, type, rederive, voiceLanguage);
}

bool NWSingerWrapper::ReplaceTempoMarks(const std::vector<juce::ValueTree>& events) {
    return markEdits.ReplaceTempoMarks(events);
}

// The undo comes before the end callback, so the listener is told only when the old score is back
// in place.
void NWSingerWrapper::AbandonMarkEdit(bool replacesScore) {
    // What the track did before it refused goes back, and no undo step is left.
    undoManager->undoCurrentTransactionOnly();
    if (replacesScore && onEndScoreReplace) onEndScoreReplace(this);
}

void NWSingerWrapper::UpdateMarkDerivedNotes() {
    markEdits.UpdateMarkDerivedNotes(voiceLanguage);
}
