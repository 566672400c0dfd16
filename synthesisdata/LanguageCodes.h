#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Languages.h"

namespace nwsynthesisdata {

// Language id of a code such as "ja_JP", "en-us" or "fr"; 0 for anything
// unknown. The same table serves the engine.
using nwsinger2::GetLanguageId;

// The code written for a language id: "ja_JP", "en_US", "zh_CN", "zh_TW",
// "ko_KR", "fr_FR", "en_AU"; empty for any other id.
std::string GetLanguageCode(int32_t id);

}  // namespace nwsynthesisdata
