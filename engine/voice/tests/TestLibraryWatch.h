#pragma once

#include <string>

#include "engine/voice/tests/modellibrary/TestLibraryState.h"
#include "platform/DynamicLibrary.h"

namespace nwsinger2::testing {

// Holds a test model library open beside the code under test, so that the
// library's record outlives that code's own unloading and can be read
// afterwards. The record starts empty.
class TestLibraryWatch {
public:
    TestLibraryWatch(const std::string& folder, const std::string& name) {
        library_.Load(folder + "/" + name);
        auto get = library_.FindFunction<TestLibraryStateFunction>("CanteloTestLibraryState");
        state_ = get != nullptr ? get() : nullptr;
        if (state_ != nullptr) *state_ = {};
    }
    const TestLibraryState& State() const { return *state_; }
    bool IsWatching() const { return state_ != nullptr; }

private:
    cantelo::platform::DynamicLibrary library_;
    TestLibraryState* state_ = nullptr;
};

}  // namespace nwsinger2::testing
