#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "app/trackplayer/ProcessorCommandIDs.h"

namespace cantelo {

class Singer;

// The block path every song-track processor shares: renders the track at a host
// position into channel 0 (the engine's 16-bit full scale brought to [-1, 1] and
// clamped), copies it to channel 1 of a stereo output, and keeps the "preparing
// playback" notice that tells the editor the engine lags behind the host.
class SongTrackPlayer {
public:
    enum class Outcome { kSilent, kFailed, kRendered };
    struct Block {
        Outcome outcome = Outcome::kSilent;
        int delivered = 0;  // samples the engine gave, when it rendered
    };

    // Reserves the render buffer, so blocks up to this size never allocate.
    void Prepare(int maximumBlockSize);

    // How long an offline block waits for the verdict of the voice's file check.
    static constexpr int kOfflineVoiceCheckWaitMs = 30000;

    // Renders numSamples of the track from position into the cleared buffer. A position
    // the track cannot play (none, negative) or a track without a
    // ready voice gives silence (live playback also while the voice's files are being
    // checked; an offline render waits for that); a failed render, and an offline block
    // whose wait for the check ran out, give silence and command 16.
    Block Render(Singer& singer, juce::Optional<std::int64_t> position, juce::AudioBuffer<float>& buffer,
                 int outputChannels, double sampleRate, bool realtime, ProcessorCommandIDBroadcaster& commands);

    // Hides a shown notice (command 14): the host stopped or delivery caught up.
    void ClearPreparingNotice(ProcessorCommandIDBroadcaster& commands);

    void SetOfflineVoiceCheckWait(int milliseconds) { offlineVoiceCheckWaitMs = milliseconds; }

private:
    void UpdatePreparingNotice(bool lagging, int numSamples, double sampleRate, ProcessorCommandIDBroadcaster& commands);

    std::vector<double> samples;
    std::atomic<int> offlineVoiceCheckWaitMs{kOfflineVoiceCheckWaitMs};
    std::atomic<bool> noticeShown{false};
    std::atomic<int> noticeSamples{0};
};

}  // namespace cantelo
