#include <gtest/gtest.h>

#include "engine/voice/OnnxRuntimeLibrary.h"

namespace {

// The tests run the runtime copy that scripts/setup.sh placed, not an installed one.
class SetUpRuntime : public ::testing::Environment {
public:
    void SetUp() override { nwsinger2::OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR); }
};

const auto* const kSetUpRuntime = ::testing::AddGlobalTestEnvironment(new SetUpRuntime);

}  // namespace
