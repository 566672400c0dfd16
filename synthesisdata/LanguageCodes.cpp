/*
 * Looks up the engine's name for a language id, with empty text for negative ids.
 */
#include "synthesisdata/LanguageCodes.h"

#include "engine/core/Languages.h"

namespace nwsynthesisdata {

std::string GetLanguageCode(int32_t id) {
    return id < 0 ? std::string() : std::string(nwsinger2::GetLanguageName(static_cast<uint32_t>(id)));
}

}  // namespace nwsynthesisdata
