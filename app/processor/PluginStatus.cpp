/*
 * Guards the play-head position, play state and sample rate with one lock, so that threads can
 * share them. The getters return copies made under the lock, but two calls in a row may see values
 * from different moments.
 */
#include "app/processor/PluginStatus.h"

PluginStatus::PluginStatus() {
    position.setBpm(kDefaultBpm);
    position.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
}

juce::AudioPlayHead::PositionInfo PluginStatus::GetPosition() const {
    const juce::ScopedLock scopedLock(lock);
    return position;
}

void PluginStatus::SetPosition(const juce::AudioPlayHead::PositionInfo& info) {
    const juce::ScopedLock scopedLock(lock);
    position = info;
}

int PluginStatus::GetPlayState() const {
    const juce::ScopedLock scopedLock(lock);
    return playState;
}

void PluginStatus::SetPlayState(int state) {
    const juce::ScopedLock scopedLock(lock);
    playState = state;
}

double PluginStatus::GetSampleRate() const {
    const juce::ScopedLock scopedLock(lock);
    return sampleRate;
}

void PluginStatus::SetSampleRate(double rate) {
    const juce::ScopedLock scopedLock(lock);
    sampleRate = rate;
}

void PluginStatus::AdvancePosition(juce::int64 samples) {
    const juce::ScopedLock scopedLock(lock);
    const auto time = position.getTimeInSamples();
    // Without a time in samples there is nothing to move. Otherwise, at 48000 Hz, 96000 moved by
    // 480 gives 96480 samples and 2.01 seconds; without a valid rate the seconds keep their old
    // value.
    if (!time.hasValue()) return;
    const juce::int64 moved = *time + samples;
    position.setTimeInSamples(moved);
    if (sampleRate > 0.0) position.setTimeInSeconds(static_cast<double>(moved) / sampleRate);
}
