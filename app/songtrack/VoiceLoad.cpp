/*
 * Puts a voice into a track by one of two paths, chosen by whether the track already has valid
 * voice information. A replacement runs as undoable actions in one transaction. A first voice is
 * set directly, outside the undo history, and then receives the pending parameters.
 */
#include "app/songtrack/VoiceLoad.h"

#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackActions.h"
#include "app/songtrack/SongTrackTreeIds.h"

namespace cantelo {

using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kVoiceInformation{"VoiceInformation"};
const juce::Identifier kCharacterName{"CharacterName"};

}  // namespace

VoiceLoad::VoiceLoad(NWSingerWrapper& trackToLoad, ITrackLoadSteps& stepsOfTrack)
    : track(trackToLoad), steps(stepsOfTrack) {}

bool VoiceLoad::Load(const juce::ValueTree& newVoiceInformation) {
    if (!newVoiceInformation.isValid() || !newVoiceInformation.hasType(kVoiceInformation) ||
        !newVoiceInformation.hasProperty(kCharacterName) || !newVoiceInformation.hasProperty(kVoiceFileName))
        return false;
    // Stays in scope until Load returns, so it spans whichever path runs.
    const NWSingerWrapper::EditBracket edit(track);
    track.ClearAnalysedLengthKnown();
    return track.GetVoiceInformation().isValid() ? ChangeVoice(newVoiceInformation)
                                                 : LoadFirstVoice(newVoiceInformation);
}

bool VoiceLoad::ChangeVoice(const juce::ValueTree& newVoiceInformation) {
    if (!track.IsEditable()) return false;
    juce::UndoManager& undoManager = track.GetUndoManager();
    undoManager.beginNewTransaction(NEEDS_TRANS("Load Voice"));
    // Both save actions share this buffer, one on each side of the voice change. Being reference
    // counted, it lives as long as an action in the undo history holds it.
    juce::ReferenceCountedObjectPtr<BufferForParameterSaveAction> buffer =
        new BufferForParameterSaveAction(track, 0, 0);
    bool result = undoManager.perform(new ParameterSaveActionBeforeScoreChange(track, buffer));
    if (result) result = undoManager.perform(new VoiceChange(track, newVoiceInformation, true));
    if (!result) {
        // The saved parameters go back to the old voice, and no undo step is left.
        undoManager.undoCurrentTransactionOnly();
        return false;
    }
    return undoManager.perform(new ParameterSaveActionAfterScoreChange(track, buffer));
}

bool VoiceLoad::LoadFirstVoice(const juce::ValueTree& newVoiceInformation) {
    // Pending parameters are taken only after this succeeds, so a failed load leaves them with the
    // steps object.
    if (!track.SetVoice(newVoiceInformation) || !track.SyncScoreToEngine()) return false;
    const juce::ValueTree pending = steps.TakePendingParameters();
    if (pending.isValid()) track.SetParametersFromTree(pending);
    // The voice counts as loaded even if this fails; only the change messages to the listeners are
    // then left out.
    if (track.SendFrameParametersToEngine()) {
        track.GetScore().sendChangeMessage();
        track.GetUndoManager().sendChangeMessage();
    }
    return true;
}

}  // namespace cantelo
