/*
 * Measures characters without running past the end of a text, and lower-cases a first character of
 * one byte.
 */
#include "engine/text/TextCharacters.h"

#include <algorithm>

#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

uint64_t GetClampedCharLength(const ICharRange& range, const std::string& text, uint64_t position) {
    if (position >= text.size()) return 0;
    const uint64_t length = range.GetCharLength(static_cast<uint8_t>(text[position]));
    // With 2 bytes left a reported length of 3 becomes 2, and 0 becomes 1 so that a stepping
    // caller moves on.
    return std::clamp<uint64_t>(length, 1, text.size() - position);
}

std::string LowerFirstCharacter(const std::string& text, const ICharRange& range) {
    std::string lowered = text;
    if (GetClampedCharLength(range, text, 0) == 1) {
        std::string first = lowered.substr(0, 1);
        ToLower(first);
        lowered[0] = first[0];
    }
    return lowered;
}

}  // namespace nwsinger2
