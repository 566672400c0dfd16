#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/HostAudioPlayHead.h"

namespace cantelo {

class TrackEditRecorder;

// The host's transport and the device's block: the play head, where playback last
// started, the listeners told of the transport, and the audio callback's body that
// renders the controller's graph and moves the play head on, wrapping at the loop end.
//
// Threads: the device thread calls ProcessBlock, which only tries the engine lock and,
// when it cannot have it, leaves the block silent and the play head where it was;
// everything else runs on the message thread and takes the lock for short changes.
class HostPlayback {
public:
    // The lock, the controller, the recorder and the marks outlive the playback.
    HostPlayback(juce::CriticalSection& engineLock, AudioController& controller, TrackEditRecorder& recorder,
                 const TempoTrack& tempo, const TimeSignatureTrack& timeSignatures);

    void AddListener(AudioController::PlayControlListener* listener);
    void RemoveListener(AudioController::PlayControlListener* listener);

    void Play(bool play, bool notify);
    void Loop(bool on, bool notify);
    void SetLoopRange(juce::Range<double> seconds);
    juce::Range<double> GetLoopRange();
    void MovePosition(double deltaSeconds);
    void MoveToStartPosition();
    void SetPlayPosition(double seconds);
    double GetPlayPosition();
    bool IsPlaying();
    // Tells the listeners, under the engine lock, that the metronome was turned on or off.
    void NotifyMetronomeState(bool on);
    AudioController::TransportState GetState();

    // The audio callback's body over the device's block, which the caller cleared.
    void ProcessBlock(const juce::AudioSourceChannelInfo& block, juce::AudioProcessorGraph& graph);
    // While an export renders offline the device's blocks leave the graph alone. Set
    // under the engine lock.
    void SetRenderingOffline(bool offline) { renderingOffline = offline; }
    juce::int64 GetSkippedBlockCount() const { return skippedBlocks.load(); }
    juce::int64 GetLoopWrapCount() const { return loopWraps.load(); }
    HostAudioPlayHead& GetPlayHead() { return playHead; }

private:
    void NotifyPosition(double seconds);
    template <typename Call>
    void CallListeners(Call&& call) {
        for (auto* listener : listeners) call(*listener);
    }
    // The graph over the whole block at the play head, told where the loop wraps in it.
    void RenderBlock(const juce::AudioSourceChannelInfo& block, int loopWrap, juce::AudioProcessorGraph& graph);
    // The most samples a song track produced in the last block before the loop's wrap
    // (or from the wrap on), -1 when none sang there.
    int LongestSongRender(bool afterWrap) const;

    juce::CriticalSection& engineLock;
    AudioController& controller;
    TrackEditRecorder& recorder;
    HostAudioPlayHead playHead;
    double startPosition = 0.0;
    // Changed and called under the engine lock only.
    std::vector<AudioController::PlayControlListener*> listeners;
    juce::MidiBuffer emptyMidi;
    std::atomic<juce::int64> skippedBlocks{0};
    std::atomic<juce::int64> loopWraps{0};
    // Where the last block's loop wrap left the play head at its end; -1 when it did not.
    juce::int64 wrappedTo = -1;
    // Changed under the engine lock, read by the device thread while holding it.
    bool renderingOffline = false;
};

}  // namespace cantelo
