/*
 * Builds module names from a type number and a language id, with types counted from 1.
 */
#include "engine/voice/DnnModuleName.h"

#include "engine/core/Languages.h"

namespace nwsinger2 {

namespace {
const char* DnnModuleTypeName(int32_t type) {
    static const char* const kNames[] = {"FFNN", "CNN1", "CNN2", "DURNN", "UNIQUE_CTXNN", "COMMON_CTXNN"};
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]));
    // Type 1 gives kNames[0], "FFNN", and type 6 the last entry; 0, negatives and 7 give
    // "UNKNOWN". The table order therefore fixes the numbering.
    return type >= 1 && type <= kCount ? kNames[type - 1] : "UNKNOWN";
}
}  // namespace

std::string MakeDnnModuleName(int32_t type, int32_t language) {
    std::string name;
    if (language != 0) name = std::string(GetLanguageName(static_cast<uint32_t>(language))) + "_";
    return name + DnnModuleTypeName(type);
}

}  // namespace nwsinger2
