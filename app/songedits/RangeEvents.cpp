#include "app/songedits/RangeEvents.h"

#include <algorithm>
#include <cstdint>

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"

namespace RangeEvents {

int ClockOf(const juce::ValueTree& event) {
    return ToIntSafely(event[ScoreIds::Clock]);
}

int EndOf(const juce::ValueTree& note) {
    return static_cast<int>(
        std::min<int64_t>(int64_t{ClockOf(note)} + std::max(ToIntSafely(note[ScoreIds::Duration]), 0), INT32_MAX));
}

}  // namespace RangeEvents
