/*
 * Turns a sample count at the device rate into the seconds, quarter notes, bar, tempo and loop
 * points that processors ask a play head for. getPosition and GetPositionInLoop differ only in the
 * sample they pass to PositionAt, which consults the tempo and time signature tracks or, where a
 * track is null, uses fixed defaults. The position and loop ends are kept in samples, so a new
 * sample rate has to rescale them all.
 */
#include "app/hostaudio/HostAudioPlayHead.h"

#include <algorithm>
#include <cmath>

#include "app/common/TickTime.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"

namespace cantelo {

namespace {

constexpr double kTicksPerQuarter = TickTime::kTicksPerQuarterNote;
constexpr double kFallbackBpm = TickTime::kDefaultBpm;
constexpr int kFallbackBeats = 4;
constexpr int kFallbackBeatType = 4;

// Without a tempo track the cast drops the part of a tick, which QuartersAt adds back.
int ClockAt(const TempoTrack* tempoTrack, double seconds) {
    if (tempoTrack != nullptr) return tempoTrack->SecondsToClock(seconds);
    return static_cast<int>(seconds * kFallbackBpm / 60.0 * kTicksPerQuarter);
}

// The exact quarter-note position: the whole tick the tempo map gives plus the part
// of a tick since it, so that beats fall on their own sample rather than on the
// first block start after them.
double QuartersAt(const TempoTrack* tempoTrack, double seconds, int clock, double bpm) {
    const double clockSeconds =
        tempoTrack != nullptr ? tempoTrack->ClockToSeconds(clock) : clock / kTicksPerQuarter * 60.0 / kFallbackBpm;
    // At 120 bpm, a position 0.001 seconds past its tick lies 0.002 quarters beyond it.
    return (clock + (seconds - clockSeconds) * bpm / 60.0 * kTicksPerQuarter) / kTicksPerQuarter;
}

}  // namespace

HostAudioPlayHead::HostAudioPlayHead(const TempoTrack* tempo, const TimeSignatureTrack* timeSignature)
    : tempoTrack(tempo), timeSignatureTrack(timeSignature) {}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostAudioPlayHead::getPosition() const {
    return PositionAt(position.load());
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostAudioPlayHead::GetPositionInLoop(
    juce::int64 samplesIntoLoop) const {
    return PositionAt(loopStart.load() + samplesIntoLoop);
}

juce::AudioPlayHead::PositionInfo HostAudioPlayHead::PositionAt(juce::int64 samples) const {
    // Loaded once, so the position and the loop points below are converted at the same rate.
    const double rate = sampleRate.load();
    const double seconds = static_cast<double>(samples) / rate;
    const int clock = ClockAt(tempoTrack, seconds);

    double bpm = kFallbackBpm;
    if (tempoTrack != nullptr) tempoTrack->GetTempoAt(clock, bpm);
    int beats = kFallbackBeats;
    int beatType = kFallbackBeatType;
    // Without a time signature track the bar count and the last bar start both stay at 0.
    int barStartClock = 0;
    juce::int64 bar = 0;
    if (timeSignatureTrack != nullptr) {
        timeSignatureTrack->GetTimeSignatureAt(clock, beats, beatType);
        // A measure position of 2.75 means bar 2, whose start is looked up next.
        bar = static_cast<juce::int64>(std::floor(timeSignatureTrack->GetMeasurePosition(clock)));
        barStartClock = timeSignatureTrack->GetMeasureStartClock(static_cast<int>(bar));
    }

    PositionInfo info;
    info.setTimeSignature(TimeSignature{beats, beatType});
    info.setTimeInSamples(samples);
    info.setTimeInSeconds(seconds);
    info.setPpqPosition(QuartersAt(tempoTrack, seconds, clock, bpm));
    info.setPpqPositionOfLastBarStart(barStartClock / kTicksPerQuarter);
    info.setBpm(bpm);
    info.setBarCount(bar);
    info.setIsPlaying(playing.load());
    const bool isLooping = looping.load();
    info.setIsLooping(isLooping);
    const juce::int64 start = loopStart.load();
    const juce::int64 end = loopEnd.load();
    // An empty loop is reported as looping but without loop points. The points are whole ticks,
    // unlike the position above.
    if (isLooping && start != end) {
        const int startClock = ClockAt(tempoTrack, static_cast<double>(start) / rate);
        const int endClock = ClockAt(tempoTrack, static_cast<double>(end) / rate);
        info.setLoopPoints(LoopPoints{startClock / kTicksPerQuarter, endClock / kTicksPerQuarter});
    }
    return info;
}

void HostAudioPlayHead::SetSampleRate(double rate) {
    if (rate <= 0.0) return;
    // Taken before the old rate is overwritten. Going from 48000 to 96000 gives 2, so position
    // 48000 becomes 96000 and is still one second.
    const double ratio = rate / sampleRate.load();
    sampleRate = rate;
    juce::int64 start = static_cast<juce::int64>(static_cast<double>(loopStart.load()) * ratio);
    const juce::int64 end = static_cast<juce::int64>(static_cast<double>(loopEnd.load()) * ratio);
    if (end < start) start = end;
    loopStart = start;
    loopEnd = end;
    position = static_cast<juce::int64>(static_cast<double>(position.load()) * ratio);
}

double HostAudioPlayHead::GetPositionInSeconds() const {
    return static_cast<double>(position.load()) / sampleRate.load();
}

void HostAudioPlayHead::SetLoopRange(double startSeconds, double endSeconds) {
    const double rate = sampleRate.load();
    juce::int64 start = static_cast<juce::int64>(startSeconds * rate);
    const juce::int64 end = static_cast<juce::int64>(endSeconds * rate);
    // With a start of 4 seconds and an end of 2 at 48000 Hz, both become sample 96000: an empty
    // range, which LoopsOverARange does not count as a loop.
    if (end < start) start = end;
    loopStart = start;
    loopEnd = end;
}

juce::Range<double> HostAudioPlayHead::GetLoopRange() const {
    const double rate = sampleRate.load();
    const double start = static_cast<double>(loopStart.load()) / rate;
    const double end = static_cast<double>(loopEnd.load()) / rate;
    // The ends are loaded one after the other, so without a lock they may come from different
    // ranges; a reversed pair comes out empty.
    return {start, std::max(start, end)};
}

}  // namespace cantelo
