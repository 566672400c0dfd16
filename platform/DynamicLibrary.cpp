/*
 * Owns one dlopen handle and looks up symbols in it. A failed load or lookup stores its reason in
 * lastError_, where GetLastError finds it.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace cantelo::platform {

DynamicLibrary::~DynamicLibrary() { Unload(); }

// The source is left without a handle, so its destructor does not close the library that moved
// here.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), lastError_(std::move(other.lastError_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        lastError_ = std::move(other.lastError_);
    }
    return *this;
}

bool DynamicLibrary::Load(const std::string& pathOrName, Residency residency) {
    // The old library goes first, so a failed Load leaves nothing loaded.
    Unload();
    const int keep = residency == Residency::KeepMapped ? RTLD_NODELETE : 0;
    // RTLD_NOW makes an unresolved function fail here instead of at its first call.
    handle_ = dlopen(pathOrName.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        lastError_ = reason != nullptr ? reason : "unknown error";
        return false;
    }
    lastError_.clear();
    return true;
}

void DynamicLibrary::Unload() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
}

void* DynamicLibrary::FindEntryPoint(const std::string& name) const {
    if (handle_ == nullptr) {
        lastError_ = "library not loaded";
        return nullptr;
    }
    // Clears any older error, so the text read below belongs to this lookup.
    dlerror();
    void* symbol = dlsym(handle_, name.c_str());
    if (symbol == nullptr) {
        const char* reason = dlerror();
        lastError_ = reason != nullptr ? reason : "entry point not found";
    }
    return symbol;
}

}  // namespace cantelo::platform
