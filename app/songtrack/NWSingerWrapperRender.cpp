// Rendering: playback block by block on the audio thread (from the frozen file while
// the track is frozen), and file renders queued on the engine's thread.
#include <cstdlib>

#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/RenderLock.h"
#include "app/songtrack/SongTrackTreeIds.h"

int NWSingerWrapper::RenderBlock(int64_t position, int numSamples, double rate, bool realtime, std::vector<double>& out,
                                 bool* rendered) {
    if (rendered != nullptr) *rendered = false;
    if (IsRenderingToFile()) return 0;
    const TrackFreeze& freeze = fileRenders.GetFreeze();
    if (freeze.GetState() == TrackFreeze::kFrozen)
        return freeze.ReadBlock(position, numSamples, realtime, out, rendered);

    if (position < 0) return 1;
    if (std::llabs(synthPosition.load() - position) > 1) synthPosition.store(position);
    {
        // The song's length too is asked under the lock (the lock is re-entrant), so a
        // length an edit left unknown never makes playback wait.
        const RenderLock scopedLock(lock, realtime);
        if (!scopedLock.held) return 0;
        if (static_cast<uint64_t>(position) >= GetLengthInSamples()) return 0;
        const int64_t p = synthPosition.load();
        SynthesisRequest request;
        request.beginSeconds = static_cast<double>(p) / rate;
        request.endSeconds = static_cast<double>(p + numSamples) / rate;
        request.buffer = &out;
        request.nonBlocking = realtime;
        if (singer->Synthesize(request, false) != 0) return 1;
    }
    synthPosition.fetch_add(static_cast<int64_t>(out.size()));
    if (rendered != nullptr) *rendered = true;
    return 0;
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
