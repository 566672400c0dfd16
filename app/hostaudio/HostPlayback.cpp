#include "app/hostaudio/HostPlayback.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/hostaudio/TrackEditRecorder.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

namespace {

constexpr int kMidiBytes = 2048;

juce::String BoolText(bool value) {
    return value ? "True" : "False";
}

// Where the play head stands after the given samples from where it is, wrapping at
// the loop end (as often as the loop fits) while it loops.
juce::int64 PositionAfter(juce::int64 position, juce::int64 samples, bool looping, juce::int64 loopStart,
                          juce::int64 loopEnd) {
    const juce::int64 next = position + samples;
    if (!looping || position >= loopEnd || next < loopEnd) return next;
    return loopStart + (next - loopEnd) % (loopEnd - loopStart);
}

}  // namespace

HostPlayback::HostPlayback(juce::CriticalSection& lock, AudioController& owner, TrackEditRecorder& edits,
                           const TempoTrack& tempo, const TimeSignatureTrack& timeSignatures)
    : engineLock(lock), controller(owner), recorder(edits), playHead(&tempo, &timeSignatures) {
    emptyMidi.ensureSize(kMidiBytes);
}

void HostPlayback::AddListener(AudioController::PlayControlListener* listener) {
    const juce::ScopedLock lock(engineLock);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void HostPlayback::RemoveListener(AudioController::PlayControlListener* listener) {
    const juce::ScopedLock lock(engineLock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void HostPlayback::Play(bool play, bool notify) {
    recorder.AddBreadcrumb("TransportPlay new state = " + BoolText(play));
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
        CallListeners([play](AudioController::PlayControlListener& listener) { listener.PlayStateChanged(play); });
    }
}

void HostPlayback::Loop(bool on, bool notify) {
    recorder.AddBreadcrumb("TransportLoop new state = " + BoolText(on));
    const juce::ScopedLock lock(engineLock);
    playHead.SetLooping(on);
    if (notify) CallListeners([on](AudioController::PlayControlListener& listener) { listener.LoopStateChanged(on); });
}

AudioController::TransportState HostPlayback::GetState() {
    const juce::ScopedLock lock(engineLock);
    return {playHead.IsLooping(), playHead.GetLoopRange(), playHead.GetPositionInSeconds()};
}

void HostPlayback::SetLoopRange(juce::Range<double> seconds) {
    recorder.AddBreadcrumb("SetLoopRange start = " + juce::String(seconds.getStart()) +
                           ", end = " + juce::String(seconds.getEnd()));
    const juce::ScopedLock lock(engineLock);
    playHead.SetLoopRange(seconds.getStart(), seconds.getEnd());
    if (playHead.IsLooping() && playHead.GetLoopStart() == playHead.GetLoopEnd()) {
        playHead.SetLooping(false);
        CallListeners([](AudioController::PlayControlListener& listener) { listener.LoopStateChanged(false); });
    }
}

juce::Range<double> HostPlayback::GetLoopRange() {
    const juce::ScopedLock lock(engineLock);
    return playHead.GetLoopRange();
}

void HostPlayback::MovePosition(double deltaSeconds) {
    recorder.AddBreadcrumb("MovePosition " + juce::String(deltaSeconds));
    const juce::ScopedLock lock(engineLock);
    if (playHead.IsPlaying()) return;
    const auto delta = static_cast<juce::int64>(deltaSeconds * playHead.GetSampleRate());
    playHead.SetPositionInSamples(std::max<juce::int64>(0, playHead.GetPositionInSamples() + delta));
    NotifyPosition(playHead.GetPositionInSeconds());
}

void HostPlayback::MoveToStartPosition() {
    recorder.AddBreadcrumb("MoveToStartPosition");
    const juce::ScopedLock lock(engineLock);
    playHead.SetPositionInSamples(0);
    startPosition = 0.0;
    NotifyPosition(0.0);
}

// Positions left of the time line's start (a scrub past the ruler's start) are taken as 0.
void HostPlayback::SetPlayPosition(double seconds) {
    recorder.AddBreadcrumb("SetPlayPosition time = " + juce::String(seconds));
    const double clamped = std::max(0.0, seconds);
    const juce::ScopedLock lock(engineLock);
    playHead.SetPositionInSamples(static_cast<juce::int64>(clamped * playHead.GetSampleRate()));
    startPosition = clamped;
    NotifyPosition(playHead.GetPositionInSeconds());
}

double HostPlayback::GetPlayPosition() {
    const juce::ScopedLock lock(engineLock);
    return playHead.GetPositionInSeconds();
}

bool HostPlayback::IsPlaying() {
    return playHead.IsPlaying();
}

// One device block. The graph always renders the device's whole block, so that it
// never resizes its buffers on the audio thread. While playing, a block that reaches
// the loop end wraps there: the play head tells every node the sample at which the
// loop wraps (the first when the last block ended on the loop end), and the nodes
// that render time play the rest of the block from the loop start, so nothing past
// the loop end is heard or asked of a track. When the longest
// song track stops producing audio within the block (its song ended), the rest of the
// block is silenced on every channel and the play head advances only by what was
// produced. While the graph is suspended (tracks are being inserted or removed)
// nothing renders and the play head still moves on. While an export renders offline
// the block stays as the caller gave it and the play head where it was.
void HostPlayback::ProcessBlock(const juce::AudioSourceChannelInfo& block, juce::AudioProcessorGraph& graph) {
    const juce::ScopedTryLock tryLock(engineLock);
    if (!tryLock.isLocked()) {
        ++skippedBlocks;
        return;
    }
    if (block.buffer == nullptr || block.numSamples <= 0 || renderingOffline) return;

    const bool suspended = graph.isSuspended();
    if (!suspended) block.clearActiveBufferRegion();
    if (!playHead.IsPlaying()) {
        wrappedTo = -1;
        if (!suspended) RenderBlock(block, -1, graph);
        return;
    }

    const bool looping = playHead.LoopsOverARange();
    const juce::int64 loopStart = playHead.GetLoopStart();
    const juce::int64 loopEnd = playHead.GetLoopEnd();
    // A block that starts where the last one wrapped, or past the loop end, starts with a wrap.
    bool wrapsAtStart = looping && playHead.GetPositionInSamples() == wrappedTo;
    if (looping && playHead.GetPositionInSamples() >= loopEnd) {
        playHead.SetPositionInSamples(loopStart);
        wrapsAtStart = true;
    }
    wrappedTo = -1;
    const juce::int64 position = playHead.GetPositionInSamples();
    int wrap = -1;
    if (wrapsAtStart)
        wrap = 0;
    else if (looping && position + block.numSamples > loopEnd)
        wrap = static_cast<int>(loopEnd - position);
    if (wrap > 0) ++loopWraps;

    int played = block.numSamples;
    if (!suspended) {
        RenderBlock(block, wrap, graph);
        const int before = LongestSongRender(false);
        const int beforeLength = wrap >= 0 ? wrap : block.numSamples;
        if (before >= 0 && before < beforeLength) {
            played = before;
        } else if (wrap >= 0) {
            const int after = LongestSongRender(true);
            if (after >= 0 && after < block.numSamples - wrap) played = wrap + after;
        }
        if (played < block.numSamples)
            for (int channel = 0; channel < block.buffer->getNumChannels(); ++channel)
                block.buffer->clear(channel, block.startSample + played, block.numSamples - played);
    }
    const juce::int64 next = PositionAfter(position, played, looping, loopStart, loopEnd);
    if (looping && position + played >= loopEnd && next == loopStart) wrappedTo = next;
    playHead.SetPositionInSamples(next);
    NotifyPosition(playHead.GetPositionInSeconds());
}

void HostPlayback::RenderBlock(const juce::AudioSourceChannelInfo& block, int loopWrap,
                               juce::AudioProcessorGraph& graph) {
    juce::AudioBuffer<float> whole(block.buffer->getArrayOfWritePointers(), block.buffer->getNumChannels(),
                                   block.startSample, block.numSamples);
    emptyMidi.clear();
    playHead.SetLoopWrapInBlock(loopWrap);
    graph.processBlock(whole, emptyMidi);
    playHead.SetLoopWrapInBlock(-1);
}

int HostPlayback::LongestSongRender(bool afterWrap) const {
    int rendered = -1;
    for (int i = 0; i < controller.GetTrackCount(); ++i)
        if (const auto* processor = controller.GetSingerProcessor(i))
            rendered = std::max(rendered, afterWrap ? processor->GetLastRenderedSampleCountAfterWrap()
                                                    : processor->GetLastRenderedSampleCount());
    return rendered;
}

void HostPlayback::NotifyPosition(double seconds) {
    CallListeners([seconds](AudioController::PlayControlListener& listener) { listener.PlayPositionChanged(seconds); });
}

void HostPlayback::NotifyMetronomeState(bool on) {
    const juce::ScopedLock lock(engineLock);
    CallListeners([on](AudioController::PlayControlListener& listener) { listener.MetronomeStateChanged(on); });
}

}  // namespace cantelo
