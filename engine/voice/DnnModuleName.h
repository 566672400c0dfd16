#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// The name of a DNN module, also the stem of its settings keys: for a non-zero
// language its name (GetLanguageName) and "_" first, then the module type's
// name, for example "FFNN" or "ja_JP_UNIQUE_CTXNN"; "UNKNOWN" for a type that
// does not exist.
std::string MakeDnnModuleName(int32_t type, int32_t language);

}  // namespace nwsinger2
