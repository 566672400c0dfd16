#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "app/transport/LoopingPlayHead.h"

namespace cantelo {

class TempoTrack;
class TimeSignatureTrack;

// Where the host's transport is, whether it plays and loops, and the tempo and bar
// position there, read by every node of the processor graph. Positions are samples
// at the device rate. Every member is an atomic, so the audio thread reads without
// waiting; the engine lock of the owner keeps a change of several members (a loop
// range, a rate change) whole with respect to a block. The mark tracks are not owned.
// While a block renders, the play head also says where in it the loop wraps.
class HostAudioPlayHead : public LoopingPlayHead {
public:
    static constexpr double kDefaultSampleRate = 48000.0;

    HostAudioPlayHead(const TempoTrack* tempoTrack, const TimeSignatureTrack* timeSignatureTrack);

    juce::Optional<PositionInfo> getPosition() const override;
    void transportPlay(bool shouldStartPlaying) override { playing = shouldStartPlaying; }

    // Rescales every position so that times in seconds survive; ignored for rates <= 0.
    void SetSampleRate(double rate);
    double GetSampleRate() const { return sampleRate.load(); }

    bool IsPlaying() const { return playing.load(); }
    bool IsLooping() const { return looping.load(); }
    void SetLooping(bool on) { looping = on; }

    juce::int64 GetPositionInSamples() const { return position.load(); }
    void SetPositionInSamples(juce::int64 samples) { position = samples; }
    double GetPositionInSeconds() const;
    void Advance(juce::int64 samples) { position += samples; }

    // An end before the start moves the start to the end.
    void SetLoopRange(double startSeconds, double endSeconds);
    juce::Range<double> GetLoopRange() const;
    juce::int64 GetLoopStart() const { return loopStart.load(); }
    juce::int64 GetLoopEnd() const { return loopEnd.load(); }
    // Looping with a range of at least one sample.
    bool LoopsOverARange() const { return looping.load() && loopStart.load() < loopEnd.load(); }
    void ReturnToLoopStart() { position = loopStart.load(); }
    bool IsAtLoopEnd() const { return position.load() >= loopEnd.load(); }

    // Set by whoever renders a block at the play head, for that block only.
    void SetLoopWrapInBlock(int sample) { wrapInBlock = sample; }
    int GetLoopWrapInBlock() const override { return wrapInBlock.load(); }
    juce::int64 GetLoopLengthInSamples() const override { return loopEnd.load() - loopStart.load(); }
    juce::Optional<PositionInfo> GetPositionInLoop(juce::int64 samplesIntoLoop) const override;

private:
    PositionInfo PositionAt(juce::int64 samples) const;

    const TempoTrack* tempoTrack;
    const TimeSignatureTrack* timeSignatureTrack;
    std::atomic<juce::int64> position{0};
    std::atomic<bool> playing{false};
    std::atomic<bool> looping{false};
    std::atomic<juce::int64> loopStart{0};
    std::atomic<juce::int64> loopEnd{0};
    std::atomic<double> sampleRate{kDefaultSampleRate};
    std::atomic<int> wrapInBlock{-1};
};

}  // namespace cantelo
