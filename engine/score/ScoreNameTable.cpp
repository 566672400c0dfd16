/*
 * Searches a table of names for a text in any letter case; one form reports a miss, the other
 * throws.
 */
#include "engine/score/ScoreNameTable.h"

#include <stdexcept>

#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

size_t FindLowerCaseName(const std::string& text, const char* const* names, size_t count) {
    // Only this copy is lower-cased, so a table name with a capital letter can never match.
    std::string lower = text;
    ToLower(lower);
    for (size_t i = 0; i < count; ++i) {
        if (lower == names[i]) return i;
    }
    return kNameNotFound;
}

uint64_t LookUpName(const std::string& text, const char* const* names, size_t count, const char* failure) {
    const size_t index = FindLowerCaseName(text, names, count);
    if (index == kNameNotFound) throw std::runtime_error(failure);
    return index;
}

}  // namespace nwsinger2
