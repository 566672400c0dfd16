/*
 * Loads ONNX Runtime and the system's maths library through DynamicLibrary and looks up entry
 * points by name, checking both the successes and the error texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/DynamicLibrary.h"

namespace {

// The two entries of ONNX Runtime's API base, in their published order.
struct ApiBase {
    // Calls go by a pointer's position in the struct, not by its name, so swapping these two would
    // call the wrong function.
    const void* (*GetApi)(uint32_t version);
    const char* (*GetVersionString)();
};
using GetApiBaseFunction = const ApiBase* (*)();

// GetApi returns null for a version newer than the library supports, so this number must move
// together with the "1.18.0" expected below.
constexpr uint32_t kApiVersion = 18;

}  // namespace

TEST(OnnxRuntimeLibrary, LoadsAndReportsVersion) {
    cantelo::platform::DynamicLibrary library;
    ASSERT_TRUE(library.Load(CANTELO_ONNXRUNTIME_LIBRARY, cantelo::platform::DynamicLibrary::Residency::KeepMapped)) << library.GetLastError();
    auto getApiBase = library.FindFunction<GetApiBaseFunction>("OrtGetApiBase");
    ASSERT_NE(getApiBase, nullptr) << library.GetLastError();
    const ApiBase* base = getApiBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(std::string(base->GetVersionString()), "1.18.0");
    EXPECT_NE(base->GetApi(kApiVersion), nullptr);
}

// A lookup after a failed load gives null, and the same object can then load another library.
TEST(DynamicLibrary, MissingLibraryAndEntryPointAreReported) {
    cantelo::platform::DynamicLibrary library;
    EXPECT_FALSE(library.Load("/nonexistent/libnothing.so"));
    EXPECT_FALSE(library.GetLastError().empty());
    EXPECT_EQ(library.FindEntryPoint("anything"), nullptr);

    ASSERT_TRUE(library.Load("libm.so.6")) << library.GetLastError();
    EXPECT_NE(library.FindEntryPoint("cos"), nullptr);
    EXPECT_EQ(library.FindEntryPoint("no_such_entry_point_here"), nullptr);
    EXPECT_FALSE(library.GetLastError().empty());
}
