/*
 * Loads a library by name through the platform's loader, replacing the one held before, and
 * answers lookups with null while none is held.
 */
#include "engine/voice/DynamicLibrary.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLibraryExtension = ".so";

// Only dots after the last slash count: "voices.v2/model" becomes "voices.v2/model.so", while
// "model.1" is left as it is.
std::string WithLibraryExtension(const std::string& name) {
    const size_t fileStart = name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1;
    return name.find('.', fileStart) == std::string::npos ? name + kLibraryExtension : name;
}

}  // namespace

bool DynamicLibrary::Load(const std::string& name) {
    Free();
    return library_.Load(WithLibraryExtension(name));
}

void* DynamicLibrary::GetFunction(const std::string& name) const {
    return library_.IsLoaded() ? library_.FindEntryPoint(name) : nullptr;
}

void DynamicLibrary::Free() {
    library_.Unload();
}

}  // namespace nwsinger2
