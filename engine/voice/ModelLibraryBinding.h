#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/voice/DynamicLibrary.h"

namespace nwsinger2 {

// What every library shipped with a voice has in common: where it may come
// from, and how its initialisation names the model handle it created.

// Bytes of the text buffer an initialisation entry point fills; the handle
// text ends after one byte less, whatever the library wrote.
constexpr size_t kModelHandleTextSize = 51;

// A plain file name: not empty, no folder part, no "..".
bool IsPlainLibraryName(const std::string& name);

// A voice is outside data: its library name may not reach beyond the caller's
// folders, nor fall back to the system's search for libraries. Loads the
// first folder's copy; false when the name is not plain or no folder has it.
bool LoadLibraryFromFolders(DynamicLibrary& library, const std::string& name, const std::vector<std::string>& folders);

// The handle in the text an initialisation returned, read as a decimal
// signed 64-bit number that must fill the text; 0 when there is none.
int64_t ReadModelHandle(char (&text)[kModelHandleTextSize]);

}  // namespace nwsinger2
