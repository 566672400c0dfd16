#pragma once

#include <string>

namespace cantelo::platform {

// A shared library loaded by path or name, with entry points looked up by name.
// Unloads on destruction.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Runtimes that keep process-wide state (thread pools, allocators) must stay
    // mapped until the process ends, even after Unload.
    enum class Residency { Unloadable, KeepMapped };

    // False when the library cannot be loaded; GetLastError() then says why.
    bool Load(const std::string& pathOrName, Residency residency = Residency::Unloadable);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }

    // Null when the library is not loaded or has no such entry point.
    void* FindEntryPoint(const std::string& name) const;

    template <typename Function>
    Function FindFunction(const std::string& name) const {
        return reinterpret_cast<Function>(FindEntryPoint(name));
    }

    const std::string& GetLastError() const { return lastError_; }

private:
    void* handle_ = nullptr;
    mutable std::string lastError_;
};

}  // namespace cantelo::platform
