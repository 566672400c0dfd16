#pragma once

#include <string>

#include "platform/DynamicLibrary.h"

namespace nwsinger2 {

// A library the engine loads at run time (model libraries of voices), with
// entry points bound by name. A name whose file part has no extension gets the
// platform's library extension.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    virtual ~DynamicLibrary() = default;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Frees a library held already, then loads name (UTF-8). True when a library is held.
    bool Load(const std::string& name);
    // Null when no library is held or it does not export the name.
    void* GetFunction(const std::string& name) const;
    void Free();
    bool IsLoaded() const { return library_.IsLoaded(); }

private:
    cantelo::platform::DynamicLibrary library_;
};

}  // namespace nwsinger2
