// The user's voice loads, releasing and reloading the engine side, and what the
// background check of a loaded voice's files tells the track.
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackActions.h"
#include "app/songtrack/SongTrackTreeIds.h"

using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kVoiceInformation{"VoiceInformation"};
const juce::Identifier kCharacterName{"CharacterName"};

}  // namespace

void NWSingerWrapper::RunCheckReport(const std::function<void()>& report) {
    const OwnerLockScope owner(*this);
    report();
}

void NWSingerWrapper::VoiceCheckStarted() {
    voiceListeners.call([](VoiceListener& l) { l.VoiceHashCheckStarted(); });
}

void NWSingerWrapper::VoiceFilesMismatched() {
    UnloadVoice();
    undoManager->sendChangeMessage();
}

void NWSingerWrapper::VoiceCheckCompleted(bool passed) {
    voiceListeners.call([passed](VoiceListener& l) { l.VoiceHashCheckCompleted(passed); });
}

bool NWSingerWrapper::LoadVoice(juce::ValueTree newVoiceInformation) {
    if (!newVoiceInformation.isValid() || !newVoiceInformation.hasType(kVoiceInformation) ||
        !newVoiceInformation.hasProperty(kCharacterName) || !newVoiceInformation.hasProperty(kVoiceFileName))
        return false;
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);

    if (voiceInformation.isValid()) {
        if (analyzer == nullptr) return false;
        undoManager->beginNewTransaction(NEEDS_TRANS("Load Voice"));
        juce::ReferenceCountedObjectPtr<BufferForParameterSaveAction> buffer =
            new BufferForParameterSaveAction(*this, 0, 0);
        bool result = undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
        if (result) result = undoManager->perform(new VoiceChange(*this, newVoiceInformation, true));
        if (!result) {
            // The saved parameters go back to the old voice, and no undo step is left.
            undoManager->undoCurrentTransactionOnly();
            return false;
        }
        return undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));
    }

    if (!SetVoice(newVoiceInformation) || !SyncScoreToEngine()) return false;
    if (pendingParameters.isValid()) {
        const juce::ValueTree pending = pendingParameters;
        pendingParameters = juce::ValueTree();
        SetParametersFromTree(pending);
    }
    if (SendFrameParametersToEngine()) {
        score.sendChangeMessage();
        undoManager->sendChangeMessage();
    }
    return true;
}

void NWSingerWrapper::ReleaseEngine() {
    singer->Finalize();
    voice = nullptr;
    analyzer = nullptr;
    selectedVoices->Remove(trackId);
}

void NWSingerWrapper::ReloadVoice() {
    const std::vector<double> timings = currentTimings;
    SetVoice(voiceInformation.createCopy());
    SyncScoreToEngine();
    SetDurationParametersFromTree(timings);
    SendFrameParametersToEngine();
}
