#pragma once

#include <string>

#include "engine/core/StringHelpers.h"

namespace nwsynthesisdata {

// Blank, tab, CR and LF: the only white space of the project formats.
inline const std::string& kSpaceCharacters = nwsinger2::GetSpaceCharacters();

using nwsinger2::FindFirstSpace;
// Lower-cases A-Z only, whatever the process locale.
using nwsinger2::ToLower;

// Removes leading and trailing white space in place.
void Trim(std::string& text);
// The first position at or after start whose byte is not in set;
// std::string::npos when there is none.
size_t FindFirstNotOf(const std::string& text, const std::string& set, size_t start);
size_t FindFirstNotOfSpace(const std::string& text, size_t start);
bool IsSpace(char c);

}  // namespace nwsynthesisdata
