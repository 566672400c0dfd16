// The user's voice loads, releasing and reloading the engine side, and the background
// check of a loaded voice's files with the notifications it produces.
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackActions.h"
#include "app/songtrack/SongTrackTreeIds.h"
#include "app/songtrack/VoiceHashChecker.h"

using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kVoiceInformation{"VoiceInformation"};
const juce::Identifier kCharacterName{"CharacterName"};

}  // namespace

void NWSingerWrapper::StartVoiceCheck(const juce::File& voiceFile, const juce::File& libraryFile) {
    // The check counts as running from here, not from when its thread gets going: a
    // block rendered in between would play the voice unchecked, and one rendered once
    // the late news arrived would fall silent in the middle of the song.
    voiceCheckPassed.store(false);
    voiceCheckDone.reset();
    voiceCheckRunning.store(true);
    const int generation = checkGeneration;
    juce::WeakReference<NWSingerWrapper> weak = selfReference;
    auto started = [weak, generation] {
        juce::MessageManager::callAsync([weak, generation] {
            NWSingerWrapper* wrapper = weak.get();
            if (wrapper == nullptr) return;
            const OwnerLockScope owner(*wrapper);
            if (wrapper->checkGeneration != generation) return;
            wrapper->voiceListeners.call([](VoiceListener& l) { l.VoiceHashCheckStarted(); });
        });
    };
    // Runs on the check's thread, which the wrapper stops before it goes.
    auto completed = [this, weak, generation](VoiceHashChecker::Outcome outcome) {
        voiceCheckPassed.store(outcome == VoiceHashChecker::Outcome::Matched);
        voiceCheckDone.signal();
        juce::MessageManager::callAsync([weak, generation, outcome] {
            if (NWSingerWrapper* wrapper = weak.get()) {
                const OwnerLockScope owner(*wrapper);
                wrapper->VoiceCheckCompleted(generation, static_cast<int>(outcome));
            }
        });
    };
    const bool hasLibrary = libraryFile != juce::File();
    hashChecker = std::make_unique<VoiceHashChecker>(
        voiceFile.getFullPathName(), hasLibrary ? libraryFile.getFullPathName() : juce::String(),
        voiceInformation[kVoiceHash].toString(), voiceInformation[kVoiceLibHash].toString(), hasLibrary,
        std::move(started), std::move(completed));
    hashChecker->startThread();
}

NWSingerWrapper::VoiceCheckWait NWSingerWrapper::WaitForVoiceCheck(int timeoutMs) const {
    if (!voiceCheckRunning.load()) return VoiceCheckWait::kPassed;
    if (!voiceCheckDone.wait(timeoutMs)) return VoiceCheckWait::kTimedOut;
    return voiceCheckPassed.load() ? VoiceCheckWait::kPassed : VoiceCheckWait::kFailed;
}

void NWSingerWrapper::VoiceCheckCompleted(int generation, int outcome) {
    if (generation != checkGeneration) return;
    const auto verdict = static_cast<VoiceHashChecker::Outcome>(outcome);
    if (verdict == VoiceHashChecker::Outcome::Mismatched) {
        UnloadVoice();
        undoManager->sendChangeMessage();
    }
    voiceCheckRunning.store(false);
    if (verdict != VoiceHashChecker::Outcome::Cancelled) {
        const bool passed = verdict == VoiceHashChecker::Outcome::Matched;
        voiceListeners.call([passed](VoiceListener& l) { l.VoiceHashCheckCompleted(passed); });
    }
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
