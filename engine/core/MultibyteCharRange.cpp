/*
 * Looks a lead byte up by scanning a list of disjoint ranges, each with its character length;
 * Utf8CharRange is such a list filled once in its constructor.
 */
#include "engine/core/MultibyteCharRange.h"

#include <utility>

namespace nwsinger2 {

bool MultibyteCharRange::AddRange(uint64_t length, uint8_t low, uint8_t high) {
    if (length == 0) return false;
    if (low > high) std::swap(low, high);
    for (const Range& range : ranges_) {
        // Both bounds are inclusive: after 192..223 has been added, a range starting at 223 is
        // refused.
        if (high >= range.low && low <= range.high) return false;
    }
    ranges_.push_back({length, low, high});
    return true;
}

uint64_t MultibyteCharRange::GetCharLength(uint8_t leadByte) const {
    for (const Range& range : ranges_) {
        if (leadByte >= range.low && leadByte <= range.high) return range.length;
    }
    return 1;
}

Utf8CharRange::Utf8CharRange() {
    ranges_.AddRange(1, 0, 127);
    ranges_.AddRange(2, 192, 223);
    ranges_.AddRange(3, 224, 239);
    ranges_.AddRange(4, 240, 247);
    ranges_.AddRange(5, 248, 251);
    ranges_.AddRange(6, 252, 253);
}

}  // namespace nwsinger2
