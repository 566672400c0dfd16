#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ICharRange.h"

namespace nwsinger2 {

// Byte-string helpers. Letter case follows the C locale whatever the process
// locale is: only the ASCII letters A-Z and a-z ever change or match.

// Blank, tab, CR and LF: the only white space the engine's text formats know.
const std::string& GetSpaceCharacters();

bool IsAsciiLetter(char c);
inline bool IsSpaceChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c);

void TrimString(std::string& text);
// Trims, then removes one pair of matching enclosing double quotes or apostrophes.
void TrimAndUnquote(std::string& text);
// std::string::npos when there is none.
size_t FindFirstNonSpace(const std::string& text, size_t position);
size_t FindFirstSpace(const std::string& text);

// An optional leading "-" and then only digits; a lone "-" passes.
bool IsIntegerString(const std::string& text);
bool IsTrueString(const std::string& text);
bool IsFalseString(const std::string& text);
// 1 for yes, -1 for no, 0 for anything else.
int32_t ParseBooleanString(const std::string& text);

void ToLower(std::string& text);
void ToUpperString(std::string& text);
// Lower-cases only the characters that the range says are one byte long.
void ToLowerSingleByteChars(std::string& text, const ICharRange& range);

}  // namespace nwsinger2
