#include <algorithm>

#include "app/hostaudio/AudioController.h"
#include "app/processor/SingerProcessor.h"

// One device block. While playing, a block that reaches the loop end is split there:
// its first stretch ends at the loop end and the rest is rendered from the loop start,
// so nothing past the loop end is heard or asked of a track. When the longest song
// track stops producing audio within a stretch (its song ended), the rest of the block
// is silenced on every channel and the play head advances only by what was produced.
// While the graph is suspended (tracks are being inserted or removed) nothing renders
// and the play head still moves on. While an export renders offline the block stays
// as the caller gave it and the play head where it was.
void AudioController::ProcessBlock(const juce::AudioSourceChannelInfo& block) {
    const juce::ScopedTryLock tryLock(engineLock);
    if (!tryLock.isLocked()) {
        ++skippedBlocks;
        return;
    }
    if (block.buffer == nullptr || block.numSamples <= 0 || renderingOffline) return;

    const bool suspended = graph->isSuspended();
    if (!suspended) block.clearActiveBufferRegion();
    const bool playing = playHead.IsPlaying();
    if (!playing) {
        if (!suspended) RenderSegment(*block.buffer, block.startSample, block.numSamples);
        return;
    }

    const bool looping = playHead.LoopsOverARange();
    const juce::int64 loopStart = playHead.GetLoopStart();
    const juce::int64 loopEnd = playHead.GetLoopEnd();
    if (looping && playHead.GetPositionInSamples() >= loopEnd) playHead.SetPositionInSamples(loopStart);

    int done = 0;
    while (done < block.numSamples) {
        const juce::int64 position = playHead.GetPositionInSamples();
        int length = block.numSamples - done;
        if (looping && position < loopEnd && position + length > loopEnd) {
            length = static_cast<int>(loopEnd - position);
            ++loopSplits;
        }
        const int rendered = suspended ? -1 : RenderSegment(*block.buffer, block.startSample + done, length);
        if (rendered >= 0 && rendered < length) {
            const int silentFrom = block.startSample + done + rendered;
            const int silentLength = block.startSample + block.numSamples - silentFrom;
            for (int channel = 0; channel < block.buffer->getNumChannels(); ++channel)
                block.buffer->clear(channel, silentFrom, silentLength);
            playHead.Advance(rendered);
            break;
        }
        playHead.Advance(length);
        if (looping && playHead.GetPositionInSamples() >= loopEnd) playHead.SetPositionInSamples(loopStart);
        done += length;
    }
    NotifyPosition(playHead.GetPositionInSeconds());
}

int AudioController::RenderSegment(juce::AudioBuffer<float>& buffer, int start, int length) {
    juce::AudioBuffer<float> stretch(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
    emptyMidi.clear();
    graph->processBlock(stretch, emptyMidi);
    int rendered = -1;
    for (int i = 0; i < static_cast<int>(trackNodes.size()); ++i)
        if (const auto* processor = GetSingerProcessor(i))
            rendered = std::max(rendered, processor->GetLastRenderedSampleCount());
    return rendered;
}

void AudioController::NotifyPosition(double seconds) {
    CallListeners([seconds](PlayControlListener& listener) { listener.PlayPositionChanged(seconds); });
}
