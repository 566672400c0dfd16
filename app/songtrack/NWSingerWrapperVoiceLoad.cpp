// The user's voice loads (a VoiceLoad), releasing and reloading the engine side, and
// what the background check of a loaded voice's files tells the track.
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/VoiceLoad.h"

namespace cantelo {

// The owner lock is held for the whole report, so the check's handlers below can change the track
// while they run inside it.
void NWSingerWrapper::RunCheckReport(const std::function<void()>& report) {
    const OwnerLockScope owner(*this);
    report();
}

void NWSingerWrapper::VoiceCheckStarted() {
    voiceListeners.call([](VoiceListener& l) { l.VoiceHashCheckStarted(); });
}

// The undo manager's change message lets its listeners refresh, although no undoable action took
// place.
void NWSingerWrapper::VoiceFilesMismatched() {
    UnloadVoice();
    undoManager->sendChangeMessage();
}

void NWSingerWrapper::VoiceCheckCompleted(bool passed) {
    voiceListeners.call([passed](VoiceListener& l) { l.VoiceHashCheckCompleted(passed); });
}

bool NWSingerWrapper::LoadVoice(juce::ValueTree newVoiceInformation) {
    return VoiceLoad(*this, *this).Load(newVoiceInformation);
}

// Hands the parameters out once: a second call gets an invalid tree, which SetParametersFromTree
// ignores.
juce::ValueTree NWSingerWrapper::TakePendingParameters() {
    const juce::ValueTree pending = pendingParameters;
    pendingParameters = juce::ValueTree();
    return pending;
}

// voiceInformation stays, because ReloadVoice needs it to bring the same voice back.
void NWSingerWrapper::ReleaseEngine() {
    timings.ForgetEngineDefaults();
    ForgetSentCurves();
    singer->Finalize();
    voice = nullptr;
    analyzer = nullptr;
    selectedVoices->Remove(trackId);
}

// The timings are copied out before the voice is set and the score analysed, and put back once the
// new analysis exists. The curves go last, since SetVoice has forgotten what was sent.
void NWSingerWrapper::ReloadVoice() {
    const std::vector<double> userTimings = timings.GetCurrent();
    SetVoice(voiceInformation.createCopy());
    SyncScoreToEngine();
    SetDurationParametersFromTree(userTimings);
    SendFrameParametersToEngine();
}

}  // namespace cantelo
