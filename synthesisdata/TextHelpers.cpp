/*
 * Forwards trimming and white-space tests to the engine's string helpers, so both share one notion
 * of space; the set search uses std::string directly.
 */
#include "synthesisdata/TextHelpers.h"

namespace nwsynthesisdata {

void Trim(std::string& text) {
    nwsinger2::TrimString(text);
}

size_t FindFirstNotOf(const std::string& text, const std::string& set, size_t start) {
    return text.find_first_not_of(set, start);
}

size_t FindFirstNotOfSpace(const std::string& text, size_t start) {
    return nwsinger2::FindFirstNonSpace(text, start);
}

bool IsSpace(char c) {
    return nwsinger2::IsSpaceChar(c);
}

}  // namespace nwsynthesisdata
