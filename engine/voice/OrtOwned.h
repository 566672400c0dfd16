#pragma once

#include <utility>

#include "engine/voice/OnnxRuntimeApi.h"

namespace nwsinger2 {

// Owns one runtime object and frees it through the table's release slot for its
// type, so that every path out of a block, exceptions included, frees it.
template <typename T>
class OrtOwned {
public:
    using ReleaseFunction = void (*)(T*);
    using ReleaseSlot = ReleaseFunction ort::Api::*;

    OrtOwned(const ort::Api& api, ReleaseSlot release) : api_(api), release_(release) {}
    ~OrtOwned() { Reset(); }
    OrtOwned(OrtOwned&& other) noexcept
        : api_(other.api_), release_(other.release_), object_(std::exchange(other.object_, nullptr)) {}
    OrtOwned(const OrtOwned&) = delete;
    OrtOwned& operator=(const OrtOwned&) = delete;
    OrtOwned& operator=(OrtOwned&&) = delete;

    T* Get() const { return object_; }
    // For the runtime's out parameters; frees what was held before.
    T** Out() {
        Reset();
        return &object_;
    }
    T* Take() { return std::exchange(object_, nullptr); }
    void Reset() {
        if (object_ != nullptr) (api_.*release_)(std::exchange(object_, nullptr));
    }

private:
    const ort::Api& api_;
    ReleaseSlot release_;
    T* object_ = nullptr;
};

}  // namespace nwsinger2
