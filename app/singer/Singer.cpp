/*
 * Keeps a shared map supplied with this track's notes so that other tracks can show them. The
 * constructor listens to the score, and each change message publishes fresh copies under the
 * track's id. The destructor stops listening before it removes the entry, so no late change can
 * put it back.
 */
#include "app/singer/Singer.h"

#include "app/common/ScoreIds.h"

namespace cantelo {

Singer::Singer(int romajiMode, juce::UndoManager* undoManagerToUse, TempoTrack* tempoTrack,
               TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack, std::unique_ptr<ISingerEngine> engine)
    : NWSingerWrapper(romajiMode != 0, undoManagerToUse, tempoTrack, timeSignatureTrack, keyTrack, std::move(engine)),
      notesMap(AllTrackNotesMap::GetShared()) {
    score.addChangeListener(this);
}

Singer::~Singer() {
    score.removeChangeListener(this);
    DetachFromNotesMap();
    notesMap.reset();
}

void Singer::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source != &score) return;
    const OwnerLockScope owner(*this);
    PublishNotes();
}

void Singer::PublishNotes() {
    juce::ValueTree notes("OtherNotes");
    // Copies are stored because a ValueTree handle shares its data and a node can have only one
    // parent; the score keeps its own trees.
    notes.appendChild(score.noteTrack.tree.createCopy(), nullptr);
    notes.appendChild(score.tempoTrack->tree.createCopy(), nullptr);
    notesMap->SetNotes(trackId, notes);
}

void Singer::DetachFromNotesMap() {
    if (notesMap != nullptr) notesMap->RemoveNotes(trackId);
}

void Singer::CallAfterEditCallback() {
    if (onEndEdit) onEndEdit();
}

}  // namespace cantelo
