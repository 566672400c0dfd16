#include <algorithm>

#include "app/common/Config.h"
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/MetronomeProcessor.h"

namespace {

juce::String BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void AudioController::AddPlayControlListener(PlayControlListener* listener) {
    const juce::ScopedLock lock(engineLock);
    if (std::find(playControlListeners.begin(), playControlListeners.end(), listener) == playControlListeners.end())
        playControlListeners.push_back(listener);
}

void AudioController::RemovePlayControlListener(PlayControlListener* listener) {
    const juce::ScopedLock lock(engineLock);
    playControlListeners.erase(std::remove(playControlListeners.begin(), playControlListeners.end(), listener),
                               playControlListeners.end());
}

void AudioController::TransportPlay(bool play, bool notify) {
    AddBreadcrumb("TransportPlay new state = " + BoolText(play));
    const bool returnToStart = Config::GetInstance().GetReturnToStartPosition();
    double returnTo = 0.0;
    {
        const juce::ScopedLock lock(engineLock);
        if (play) startPosition = playHead.GetPositionInSeconds();
        returnTo = startPosition;
        playHead.transportPlay(play);
    }
    if (!play && returnToStart) SetPlayPosition(returnTo);
    if (notify) {
        const juce::ScopedLock lock(engineLock);
        CallListeners([play](PlayControlListener& listener) { listener.PlayStateChanged(play); });
    }
}

void AudioController::TransportLoop(bool on, bool notify) {
    AddBreadcrumb("TransportLoop new state = " + BoolText(on));
    const juce::ScopedLock lock(engineLock);
    playHead.SetLooping(on);
    if (notify) CallListeners([on](PlayControlListener& listener) { listener.LoopStateChanged(on); });
}

void AudioController::SetLoopRange(juce::Range<double> seconds) {
    AddBreadcrumb("SetLoopRange start = " + juce::String(seconds.getStart()) +
                  ", end = " + juce::String(seconds.getEnd()));
    const juce::ScopedLock lock(engineLock);
    playHead.SetLoopRange(seconds.getStart(), seconds.getEnd());
    if (playHead.IsLooping() && playHead.GetLoopStart() == playHead.GetLoopEnd()) {
        playHead.SetLooping(false);
        CallListeners([](PlayControlListener& listener) { listener.LoopStateChanged(false); });
    }
}

AudioController::TransportState AudioController::GetTransportState() {
    const juce::ScopedLock lock(engineLock);
    return {playHead.IsLooping(), playHead.GetLoopRange(), playHead.GetPositionInSeconds()};
}

juce::Range<double> AudioController::GetLoopRange() {
    const juce::ScopedLock lock(engineLock);
    return playHead.GetLoopRange();
}

void AudioController::MovePosition(double deltaSeconds) {
    AddBreadcrumb("MovePosition " + juce::String(deltaSeconds));
    const juce::ScopedLock lock(engineLock);
    if (playHead.IsPlaying()) return;
    const auto delta = static_cast<juce::int64>(deltaSeconds * playHead.GetSampleRate());
    playHead.SetPositionInSamples(std::max<juce::int64>(0, playHead.GetPositionInSamples() + delta));
    NotifyPosition(playHead.GetPositionInSeconds());
}

void AudioController::MoveToStartPosition() {
    AddBreadcrumb("MoveToStartPosition");
    const juce::ScopedLock lock(engineLock);
    playHead.SetPositionInSamples(0);
    startPosition = 0.0;
    NotifyPosition(0.0);
}

// Positions left of the time line's start (a scrub past the ruler's start) are taken as 0.
void AudioController::SetPlayPosition(double seconds) {
    AddBreadcrumb("SetPlayPosition time = " + juce::String(seconds));
    const double clamped = std::max(0.0, seconds);
    const juce::ScopedLock lock(engineLock);
    playHead.SetPositionInSamples(static_cast<juce::int64>(clamped * playHead.GetSampleRate()));
    startPosition = clamped;
    NotifyPosition(playHead.GetPositionInSeconds());
}

double AudioController::GetPlayPosition() {
    const juce::ScopedLock lock(engineLock);
    return playHead.GetPositionInSeconds();
}

bool AudioController::IsPlaying() {
    return playHead.IsPlaying();
}

bool AudioController::SetMetronome(bool on, bool notify) {
    auto* metronome =
        metronomeNode != nullptr ? dynamic_cast<MetronomeProcessor*>(metronomeNode->getProcessor()) : nullptr;
    if (metronome == nullptr) return false;
    metronome->SetMuted(!on);
    if (!notify) return true;
    const juce::ScopedLock lock(engineLock);
    CallListeners([on](PlayControlListener& listener) { listener.MetronomeStateChanged(on); });
    return true;
}

bool AudioController::IsMetronomeOn() {
    auto* metronome =
        metronomeNode != nullptr ? dynamic_cast<MetronomeProcessor*>(metronomeNode->getProcessor()) : nullptr;
    return metronome != nullptr && !metronome->IsMuted();
}
