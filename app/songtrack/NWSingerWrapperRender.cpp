// Rendering: playback block by block on the audio thread (from the frozen file while
// the track is frozen), and file renders queued on the engine's thread.
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackTreeIds.h"

int NWSingerWrapper::RenderBlock(int64_t position, int numSamples, double rate, bool realtime, std::vector<double>& out,
                                 bool* rendered) {
    if (rendered != nullptr) *rendered = false;
    if (IsRenderingToFile()) return 0;
    const TrackFreeze& freeze = fileRenders.GetFreeze();
    if (freeze.GetState() == FreezeState::kFrozen)
        return freeze.ReadBlock(position, numSamples, realtime, out, rendered);

    return playback.RenderBlock(position, numSamples, rate, realtime, out, rendered);
}

bool NWSingerWrapper::SynthesizeToFile(const std::string& path, int format) {
    if (!SendFrameParametersToEngine()) return false;
    return fileRenders.Queue(*singer, path, format, static_cast<int64_t>(GetLengthInSamples()));
}

void NWSingerWrapper::Stop() {
    const EditBracket edit(*this);
    const juce::ScopedLock scopedLock(lock);
    singer->Stop();
}

juce::ValueTree NWSingerWrapper::MakeStateAtFreeze() {
    juce::ValueTree state(SongTrackTreeIds::kStateAtFreeze);
    GetState(state, false);
    return state;
}

void NWSingerWrapper::CallOnMessageThread(std::function<void()> call) {
    juce::WeakReference<NWSingerWrapper> weak = selfReference;
    juce::MessageManager::callAsync([weak, call = std::move(call)] {
        NWSingerWrapper* wrapper = weak.get();
        if (wrapper == nullptr) return;
        const OwnerLockScope owner(*wrapper);
        call();
    });
}
