// Rendering: playback block by block on the audio thread (from the frozen file while
// the track is frozen), and file renders queued on the engine's thread.
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackTreeIds.h"

#include <chrono>
#include <thread>

namespace cantelo {

namespace {

// The longest an edit's close waits for the staged state to make the next block.
constexpr auto kLongestPriming = std::chrono::milliseconds(25);

}  // namespace

int NWSingerWrapper::RenderBlock(int64_t position, int numSamples, double rate, bool realtime, std::vector<double>& out,
                                 bool* rendered) {
    if (rendered != nullptr) *rendered = false;
    if (IsRenderingToFile()) return 0;
    const TrackFreeze& freeze = fileRenders.GetFreeze();
    if (freeze.GetState() == FreezeState::kFrozen)
        return freeze.ReadBlock(position, numSamples, realtime, out, rendered);

    return playback.RenderBlock(position, numSamples, rate, realtime, out, rendered);
}

bool NWSingerWrapper::PrimeStagedPlayback(const std::function<int64_t()>& nextBlock, int blockSamples) {
    if (!engineStaged || blockSamples <= 0) return false;
    const double rate = static_cast<double>(sampleRate.load());
    const auto deadline = std::chrono::steady_clock::now() + kLongestPriming;
    do {
        // The block before the next one, so that playback reads on from where this read
        // ends (or from later, where the workers go on) and never seeks back into it.
        const int64_t next = nextBlock();
        const int64_t first = next - blockSamples;
        if (first < 0) return false;
        SynthesisRequest request;
        request.beginSeconds = static_cast<double>(first) / rate;
        request.endSeconds = static_cast<double>(next) / rate;
        request.buffer = &primedBlock;
        request.nonBlocking = true;
        if (singer->Synthesize(request, false) != 0) return false;
        if (primedBlock.size() >= static_cast<size_t>(blockSamples)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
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

}  // namespace cantelo
