#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "app/common/ScoreIds.h"
#include "app/document/EventTrack.h"
#include "app/document/Score.h"

namespace cantelo {

// What every score must keep, however it was filled: each track holds only events
// it accepts, in clock order.
inline bool TrackIsSound(const EventTrack& track) {
    int64_t previousClock = INT64_MIN;
    for (const auto& event : track.tree) {
        if (!track.IsValidEvent(event)) return false;
        const int64_t clock = static_cast<int>(event[ScoreIds::Clock]);
        if (clock < previousClock) return false;
        previousClock = clock;
    }
    return true;
}

inline bool ScoreIsSound(const Score& score) {
    return TrackIsSound(*score.tempoTrack) && TrackIsSound(*score.timeSignatureTrack) &&
           TrackIsSound(*score.keyTrack) && TrackIsSound(score.dynamicsTrack) && TrackIsSound(score.noteTrack);
}

// A tree's saved bytes: equal for equal trees, not-a-number values included.
inline juce::MemoryBlock BytesOf(const juce::ValueTree& tree) {
    juce::MemoryOutputStream stream;
    tree.writeToStream(stream);
    return stream.getMemoryBlock();
}

// Mostly values near those a score uses, sometimes any value of the type.
template <typename Integer>
Integer ConsumeBiased(FuzzedDataProvider& input, Integer smallest, Integer largest) {
    return input.ConsumeBool() ? input.ConsumeIntegralInRange<Integer>(smallest, largest)
                               : input.ConsumeIntegral<Integer>();
}

}  // namespace cantelo
