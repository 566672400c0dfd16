// Rendering: playback block by block on the audio thread, and file renders queued
// on the engine's thread with their notifications.
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

#include "app/songtrack/NWSingerWrapper.h"

namespace {

constexpr double kFullScale = 32768.0;

// The track's lock around a block's render. Playback never waits for an edit that holds
// it (the block stays silent); an offline render waits.
class RenderLock {
public:
    RenderLock(const juce::CriticalSection& trackLock, bool realtime) : lock(trackLock) {
        if (realtime) {
            held = lock.tryEnter();
        } else {
            lock.enter();
            held = true;
        }
    }
    ~RenderLock() {
        if (held) lock.exit();
    }
    RenderLock(const RenderLock&) = delete;
    RenderLock& operator=(const RenderLock&) = delete;

    bool held = false;

private:
    const juce::CriticalSection& lock;
};

}  // namespace

int NWSingerWrapper::RenderBlock(int64_t position, int numSamples, double rate, bool realtime, std::vector<double>& out,
                                 bool* rendered) {
    if (rendered != nullptr) *rendered = false;
    if (freezeState.load() == 1 || exporting.load()) return 0;

    if (freezeState.load() == 2) {
        const RenderLock scopedLock(lock, realtime);
        if (!scopedLock.held) return 0;
        // Unfrozen meanwhile: this block has nothing, the next one renders.
        if (freezeState.load() != 2) return 0;
        if (frozenReader == nullptr) return 1;
        const juce::int64 length = frozenReader->lengthInSamples;
        if (position < 0) return 1;
        if (position >= length) return 0;
        const int n = static_cast<int>(std::min<juce::int64>(numSamples, length - position));
        if (n <= 0) return 0;
        juce::AudioBuffer<float> buffer(1, n);
        if (!frozenReader->read(&buffer, 0, n, position, true, false)) return 1;
        out.resize(static_cast<size_t>(n));
        const float* samples = buffer.getReadPointer(0);
        for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = static_cast<double>(samples[i]) * kFullScale;
        if (rendered != nullptr) *rendered = true;
        return 0;
    }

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
    SynthesisRequest request;
    request.outputFile = path;
    request.outputFormat = format;
    request.notifier = this;
    renderedSamples.store(0);
    renderTarget.store(static_cast<int64_t>(GetLengthInSamples()));
    const juce::ScopedLock scopedLock(lock);
    return singer->Synthesize(request, true) == 0;
}

void NWSingerWrapper::Stop() {
    const EditBracket edit(*this);
    const juce::ScopedLock scopedLock(lock);
    singer->Stop();
}

void NWSingerWrapper::NotifyBegin(uint64_t) {
    if (onSynthesisStarted) onSynthesisStarted();
}

uint64_t NWSingerWrapper::NotifyData(const std::vector<double>& samples) {
    renderedSamples.fetch_add(static_cast<int64_t>(samples.size()));
    return samples.size();
}

void NWSingerWrapper::NotifyEnd(int code) {
    // A render counts as complete when it delivered the song's length within a sample.
    const bool complete = code == 0 && std::llabs(renderedSamples.load() - renderTarget.load()) <= 1;
    if (freezeState.load() == 1) {
        // The frozen file is mapped and the track's state read on the message thread.
        juce::WeakReference<NWSingerWrapper> weak = selfReference;
        juce::MessageManager::callAsync([weak, complete] {
            NWSingerWrapper* wrapper = weak.get();
            if (wrapper == nullptr) return;
            const OwnerLockScope owner(*wrapper);
            if (complete)
                wrapper->FinishFreeze();
            else
                wrapper->Unfreeze();
        });
    }
    if (exporting.load()) FinishWavExport(complete);
    renderedSamples.store(0);
    if (onSynthesisFinished) onSynthesisFinished();
}
