// The conversions of CommonUtilities that walk a tempo track's events directly.
// Unlike the tempo cache they count the first event as starting at tick 0 and give
// 0 for an empty tree or for events whose clocks do not increase.
#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"

namespace cantelo {

namespace {

int ClockOf(const juce::ValueTree& event) {
    return event[ScoreIds::Clock];
}

double TempoOf(const juce::ValueTree& event) {
    return event[ScoreIds::Tempo];
}

}  // namespace

// Adds whole spans between neighbouring events, then takes back what the last one overshot. With
// events at clocks 0 and 960 and tick 700, the loop adds 960 ticks and the correction removes 260.
double CommonUtilities::TickToSecondsInTempoTree(int tick, const juce::ValueTree& tempoTrack) {
    const int count = tempoTrack.getNumChildren();
    if (tick <= 0 || count == 0) return 0.0;
    int64_t position = 0;
    double total = 0.0;
    double tempo = 0.0;
    for (int i = 0; i < count && position < tick; ++i) {
        const auto event = tempoTrack.getChild(i);
        tempo = TempoOf(event);
        if (i + 1 < count) {
            // Widened before subtracting, so clocks at opposite ends of the int range cannot
            // overflow.
            const int64_t length = static_cast<int64_t>(ClockOf(tempoTrack.getChild(i + 1))) - ClockOf(event);
            // Drops the time summed so far as well; pairs beyond the requested tick are not
            // reached and so not checked.
            if (length <= 0) return 0.0;
            position += length;
            total += TickTime::TicksToSeconds(length, tempo);
        } else {
            total += TickTime::TicksToSeconds(tick - position, tempo);
            // The last event's tempo holds without end, so the walk lands exactly on the tick and
            // needs no correction.
            position = tick;
        }
    }
    if (position > tick) total -= TickTime::TicksToSeconds(position - tick, tempo);
    return total;
}

int CommonUtilities::SecondsToTickInTempoTree(double seconds, const juce::ValueTree& tempoTrack) {
    const int count = tempoTrack.getNumChildren();
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0.0) || count == 0) return 0;
    int64_t position = 0;
    double time = 0.0;
    double tempo = 0.0;
    // A span at tempo 0 advances the position but not the time, so the walk carries on past it.
    for (int i = 0; i < count && time < seconds; ++i) {
        const auto event = tempoTrack.getChild(i);
        tempo = TempoOf(event);
        if (i + 1 < count) {
            const int64_t length = static_cast<int64_t>(ClockOf(tempoTrack.getChild(i + 1))) - ClockOf(event);
            if (length <= 0) return 0;
            position += length;
            time += TickTime::TicksToSeconds(length, tempo);
        } else {
            position += TickTime::RoundHalfAwayFromZero(TickTime::SecondsToTicks(seconds - time, tempo));
            time = seconds;
        }
    }
    // The overshoot is rounded, not the result: 260.5 ticks past the target at position 960 take
    // off 261 and give 699.
    if (time > seconds) position -= TickTime::RoundHalfAwayFromZero(TickTime::SecondsToTicks(time - seconds, tempo));
    return TickTime::ClampToInt(position);
}

}  // namespace cantelo
