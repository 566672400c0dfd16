#include <algorithm>

#include "app/hostaudio/AudioController.h"
#include "app/processor/SingerProcessor.h"

namespace {

// Where the play head stands after the given samples from where it is, wrapping at
// the loop end (as often as the loop fits) while it loops.
juce::int64 PositionAfter(juce::int64 position, juce::int64 samples, bool looping, juce::int64 loopStart,
                          juce::int64 loopEnd) {
    const juce::int64 next = position + samples;
    if (!looping || position >= loopEnd || next < loopEnd) return next;
    return loopStart + (next - loopEnd) % (loopEnd - loopStart);
}

}  // namespace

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
void AudioController::ProcessBlock(const juce::AudioSourceChannelInfo& block) {
    const juce::ScopedTryLock tryLock(engineLock);
    if (!tryLock.isLocked()) {
        ++skippedBlocks;
        return;
    }
    if (block.buffer == nullptr || block.numSamples <= 0 || renderingOffline) return;

    const bool suspended = graph->isSuspended();
    if (!suspended) block.clearActiveBufferRegion();
    if (!playHead.IsPlaying()) {
        wrappedTo = -1;
        if (!suspended) RenderBlock(block, -1);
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
        RenderBlock(block, wrap);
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

void AudioController::RenderBlock(const juce::AudioSourceChannelInfo& block, int loopWrap) {
    juce::AudioBuffer<float> whole(block.buffer->getArrayOfWritePointers(), block.buffer->getNumChannels(),
                                   block.startSample, block.numSamples);
    emptyMidi.clear();
    playHead.SetLoopWrapInBlock(loopWrap);
    graph->processBlock(whole, emptyMidi);
    playHead.SetLoopWrapInBlock(-1);
}

int AudioController::LongestSongRender(bool afterWrap) const {
    int rendered = -1;
    for (int i = 0; i < static_cast<int>(trackNodes.size()); ++i)
        if (const auto* processor = GetSingerProcessor(i))
            rendered = std::max(rendered, afterWrap ? processor->GetLastRenderedSampleCountAfterWrap()
                                                    : processor->GetLastRenderedSampleCount());
    return rendered;
}

void AudioController::NotifyPosition(double seconds) {
    CallListeners([seconds](PlayControlListener& listener) { listener.PlayPositionChanged(seconds); });
}
