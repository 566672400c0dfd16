/*
 * Formats a number as decimal text in a stack buffer, which is valid only during the call to Set.
 */
#include "engine/analysis/ISingerLabelWriter.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace nwsinger2 {

void ISingerLabelWriter::SetNumber(char category, uint64_t number, uint64_t value) {
    // digits10 is 19, but the largest uint64_t has 20 digits; to_chars adds no terminator, hence
    // the extra byte.
    constexpr size_t kMostDigits = std::numeric_limits<uint64_t>::digits10 + 1;
    char text[kMostDigits + 1];
    *std::to_chars(text, text + kMostDigits, value).ptr = '\0';
    Set(category, number, text);
}

}  // namespace nwsinger2
