#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ICharRange.h"

namespace nwsinger2 {

// The byte length of the character at position, as the range gives it for
// the lead byte but never past the end of the text: a malformed lead byte
// near the end then covers only the bytes that are there. 0 at the end.
uint64_t GetClampedCharLength(const ICharRange& range, const std::string& text, uint64_t position);

// How a caller steps through a text: the byte length of the character at a
// position.
using CharacterLength = std::function<uint64_t(const std::string& text, uint64_t position)>;

// The text with its first character lower-cased when that character is a
// single byte (only A-Z change).
std::string LowerFirstCharacter(const std::string& text, const ICharRange& range);

}  // namespace nwsinger2
