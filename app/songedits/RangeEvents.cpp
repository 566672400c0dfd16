/*
 * Reads the clock and end of score events, and tells whether a mark would change anything at its
 * place in a track.
 */
#include "app/songedits/RangeEvents.h"

#include <algorithm>
#include <cstdint>

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/document/EventTrack.h"

namespace cantelo {

namespace RangeEvents {

int ClockOf(const juce::ValueTree& event) {
    return ToIntSafely(event[ScoreIds::Clock]);
}

int EndOf(const juce::ValueTree& note) {
    return EndOf(note, ClockOf(note));
}

// A negative duration counts as zero, and the sum is made in 64 bits and capped at INT32_MAX.
int EndOf(const juce::ValueTree& note, int clock) {
    return static_cast<int>(
        std::min<int64_t>(int64_t{clock} + std::max(ToIntSafely(note[ScoreIds::Duration]), 0), INT32_MAX));
}

// Only the listed properties count; where no mark is in force yet, it differs.
bool DiffersFromMarkInForce(const EventTrack& track, const juce::ValueTree& mark,
                            std::initializer_list<juce::Identifier> properties) {
    int index = -1;
    const juce::ValueTree current = track.GetEventAt(ClockOf(mark), index);
    if (!current.isValid()) return true;
    for (const auto& property : properties)
        if (current[property] != mark[property]) return true;
    return false;
}

}  // namespace RangeEvents

}  // namespace cantelo
