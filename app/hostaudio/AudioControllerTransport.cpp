/*
 * Forwards transport, loop and position calls to the playback object, which has to exist before
 * any of them is made. Audio blocks take the same way, with the processor graph handed along for
 * rendering. The metronome differs: its on state is the mute flag of a processor in the graph,
 * reached through its node.
 */
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/HostPlayback.h"
#include "app/hostaudio/MetronomeProcessor.h"

namespace cantelo {

void AudioController::AddPlayControlListener(PlayControlListener* listener) {
    playback->AddListener(listener);
}

void AudioController::RemovePlayControlListener(PlayControlListener* listener) {
    playback->RemoveListener(listener);
}

void AudioController::TransportPlay(bool play, bool notify) {
    playback->Play(play, notify);
}

void AudioController::TransportLoop(bool on, bool notify) {
    playback->Loop(on, notify);
}

AudioController::TransportState AudioController::GetTransportState() {
    return playback->GetState();
}

void AudioController::SetLoopRange(juce::Range<double> seconds) {
    playback->SetLoopRange(seconds);
}

juce::Range<double> AudioController::GetLoopRange() {
    return playback->GetLoopRange();
}

void AudioController::MovePosition(double deltaSeconds) {
    playback->MovePosition(deltaSeconds);
}

void AudioController::MoveToStartPosition() {
    playback->MoveToStartPosition();
}

void AudioController::SetPlayPosition(double seconds) {
    playback->SetPlayPosition(seconds);
}

double AudioController::GetPlayPosition() {
    return playback->GetPlayPosition();
}

bool AudioController::IsPlaying() {
    return playback->IsPlaying();
}

bool AudioController::SetMetronome(bool on, bool notify) {
    // The cast gives null for a node holding another kind of processor, which is then treated like
    // a missing metronome.
    auto* metronome =
        metronomeNode != nullptr ? dynamic_cast<MetronomeProcessor*>(metronomeNode->getProcessor()) : nullptr;
    if (metronome == nullptr) return false;
    metronome->SetMuted(!on);
    // Reached only after the mute flag is set, so listeners are not told of a switch that failed.
    if (notify) playback->NotifyMetronomeState(on);
    return true;
}

// False means either muted or no metronome at all; the result of SetMetronome tells the two apart.
bool AudioController::IsMetronomeOn() {
    auto* metronome =
        metronomeNode != nullptr ? dynamic_cast<MetronomeProcessor*>(metronomeNode->getProcessor()) : nullptr;
    return metronome != nullptr && !metronome->IsMuted();
}

// The graph is passed by reference, so it must exist before the first block arrives.
void AudioController::ProcessBlock(const juce::AudioSourceChannelInfo& block) {
    playback->ProcessBlock(block, *graph);
}

juce::int64 AudioController::GetSkippedBlockCount() const {
    return playback->GetSkippedBlockCount();
}

juce::int64 AudioController::GetLoopWrapCount() const {
    return playback->GetLoopWrapCount();
}

HostAudioPlayHead& AudioController::GetPlayHead() {
    return playback->GetPlayHead();
}

}  // namespace cantelo
