#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// Each reads one number from the start of text (leading blanks skipped, the
// longest number prefix taken, the rest ignored): 0 when no number can be
// read there, the nearest limit of the type when it is out of range.
int32_t StringToInt(const std::string& text);
double StringToDouble(const std::string& text);
int64_t StringToInt64(const std::string& text);

}  // namespace nwsinger2
