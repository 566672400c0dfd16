#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The play status a song track's processor keeps for its editor: the host's last
// play-head position, the play state and the sample rate, under a lock of its own.
class PluginStatus {
public:
    enum PlayState { kStopped = 0, kPlaying = 1, kNeverChanged = 2, kRenderingAlone = 3 };
    static constexpr double kDefaultSampleRate = 48000.0;
    static constexpr double kDefaultBpm = 120.0;

    PluginStatus();

    juce::AudioPlayHead::PositionInfo GetPosition() const;
    void SetPosition(const juce::AudioPlayHead::PositionInfo& info);
    int GetPlayState() const;
    void SetPlayState(int state);
    double GetSampleRate() const;
    void SetSampleRate(double rate);
    // Moves the time in samples on and the time in seconds with it, when there is one.
    void AdvancePosition(juce::int64 samples);

    juce::CriticalSection lock;
    juce::AudioPlayHead::PositionInfo position;
    int playState = kNeverChanged;
    double sampleRate = kDefaultSampleRate;
};
