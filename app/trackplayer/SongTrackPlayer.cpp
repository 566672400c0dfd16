#include "app/trackplayer/SongTrackPlayer.h"

#include <algorithm>

#include "app/singer/Singer.h"

namespace cantelo {

namespace {

constexpr double kEngineSampleToUnit = 0.000030517578125;  // 2^-15

}  // namespace

void SongTrackPlayer::Prepare(int maximumBlockSize) {
    samples.reserve(static_cast<size_t>(std::max(maximumBlockSize, 0)));
}

SongTrackPlayer::Block SongTrackPlayer::Render(Singer& singer, juce::Optional<std::int64_t> position,
                                               juce::AudioBuffer<float>& buffer, int outputChannels,
                                               double sampleRate, bool realtime,
                                               ProcessorCommandIDBroadcaster& commands) {
    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 1 || !singer.HasVoiceAndAnalyzer()) return {};
    // Live playback is silent while the voice's files are checked; an offline render
    // waits for the verdict, so a render started right after a load is the whole song.
    // A voice read before is checked from memory at once; a changed file is read again,
    // and a block that waited in vain is a failed one, reported, not a quiet gap.
    if (singer.IsVoiceCheckRunning()) {
        if (realtime) return {};
        switch (singer.WaitForVoiceCheck(offlineVoiceCheckWaitMs.load())) {
            case NWSingerWrapper::VoiceCheckWait::kPassed: break;
            case NWSingerWrapper::VoiceCheckWait::kFailed: return {};
            case NWSingerWrapper::VoiceCheckWait::kTimedOut:
                commands.SendCommand(ProcessorCommandIDs::SynthesisFailed);
                return {Outcome::kFailed, 0};
        }
    }
    if (!position.hasValue() || *position < 0) return {};
    const std::int64_t start = *position;

    samples.clear();
    bool rendered = false;
    if (singer.RenderBlock(start, numSamples, sampleRate, realtime, samples, &rendered) == 1) {
        commands.SendCommand(ProcessorCommandIDs::SynthesisFailed);
        return {Outcome::kFailed, 0};
    }
    const int count = static_cast<int>(samples.size());
    const int written = std::min(count, numSamples);
    float* left = buffer.getWritePointer(0);
    for (int i = 0; i < written; ++i)
        left[i] = std::clamp(static_cast<float>(samples[static_cast<size_t>(i)] * kEngineSampleToUnit), -1.0f, 1.0f);
    if (written < numSamples)
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.clear(channel, written, numSamples - written);
    if (outputChannels >= 2 && buffer.getNumChannels() >= 2) buffer.copyFrom(1, 0, buffer, 0, 0, numSamples);

    // Short inside the song means the engine lags; while an edit has left the length
    // unknown the notice stays as it is rather than the engine being asked here.
    uint64_t length = 0;
    const bool shortBlock = rendered && singer.GetFreezeState() != FreezeState::kFrozen && count < numSamples;
    if (!shortBlock || singer.GetKnownLengthInSamples(length))
        UpdatePreparingNotice(shortBlock && start + numSamples <= static_cast<std::int64_t>(length),
                              numSamples, sampleRate, commands);
    if (!rendered) return {};
    return {Outcome::kRendered, count};
}

// The notice goes out once when the engine starts lagging and again about once per
// second of audio while it lags, so a slow engine does not flood the message thread.
void SongTrackPlayer::UpdatePreparingNotice(bool lagging, int numSamples, double sampleRate,
                                            ProcessorCommandIDBroadcaster& commands) {
    if (!lagging) {
        ClearPreparingNotice(commands);
        return;
    }
    const int threshold = std::max(static_cast<int>(sampleRate), 1);
    if (!noticeShown.exchange(true)) {
        noticeSamples = 0;
        commands.SendCommand(ProcessorCommandIDs::PreparingPlayback);
    } else if (noticeSamples.fetch_add(numSamples) + numSamples >= threshold) {
        noticeSamples = 0;
        commands.SendCommand(ProcessorCommandIDs::PreparingPlayback);
    }
}

void SongTrackPlayer::ClearPreparingNotice(ProcessorCommandIDBroadcaster& commands) {
    if (noticeShown.exchange(false)) commands.SendCommand(ProcessorCommandIDs::PlaybackReady);
}

}  // namespace cantelo
