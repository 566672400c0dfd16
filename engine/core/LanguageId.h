#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// Language code of a language name such as "ja_JP", "en-us" or "fr"; exact,
// case-sensitive comparison; 0 for anything unknown.
int32_t GetLanguageId(const std::string& name);

}  // namespace nwsinger2
