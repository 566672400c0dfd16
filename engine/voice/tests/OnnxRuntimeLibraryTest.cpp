/*
 * Checks the hand-declared function table of ONNX Runtime against the real library. The long test
 * walks through a whole session in the order the runtime needs: environment, arena, options,
 * session, tensors, run. Each step feeds the next, so results that later calls depend on are
 * checked with ASSERT. The other tests cover the release that gets loaded, a folder without the
 * library, and the turning of a failed status into an exception.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/voice/OnnxRuntimeLibrary.h"
#include "engine/voice/OnnxRuntimeSharedArena.h"
#include "engine/voice/OrtException.h"
#include "engine/voice/OrtOwned.h"

using nwsinger2::OnnxRuntimeLibrary;
using nwsinger2::OnnxRuntimeSharedArena;
using nwsinger2::OrtOwned;
using nwsinger2::ThrowOnOrtError;
namespace ort = nwsinger2::ort;

namespace {

// The error code expected when bytes can't be parsed as a model; kept here as a plain number to
// compare with CodeOf.
constexpr int kInvalidProtobuf = 7;

// Calls a status-returning slot and gives back its error code (0 for success).
int CodeOf(const ort::Api& api, ort::Status* status) {
    // The runtime reports success as a null status, so there is nothing to read or release.
    if (status == nullptr) return ort::ORT_OK;
    // The code must be read before the release, which frees the status.
    const int code = api.GetErrorCode(status);
    api.ReleaseStatus(status);
    return code;
}

std::string MessageOf(const ort::Api& api, ort::Status* status) {
    if (status == nullptr) return {};
    // The text belongs to the status, so it is copied into a string before the status is released.
    std::string message = api.GetErrorMessage(status);
    api.ReleaseStatus(status);
    return message;
}

}  // namespace

TEST(OnnxRuntimeLibrary, LoadsReleaseOneEighteen) {
    ASSERT_TRUE(OnnxRuntimeLibrary::IsAvailable());
    // A search from the back that may start only at position 0 is a prefix test: "1.18.1" gives 0,
    // while "11.18.0" gives npos and fails.
    EXPECT_EQ(OnnxRuntimeLibrary::GetVersion().rfind("1.18.", 0), 0u) << OnnxRuntimeLibrary::GetVersion();
}

TEST(OnnxRuntimeLibraryDeathTest, AFolderWithoutTheLibraryRefusesTheRuntimeWithoutCrashing) {
    // In this style the child process runs the test binary afresh instead of going on from a fork,
    // so a runtime that earlier tests loaded in the parent doesn't carry over. The changed folder
    // also stays within the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OnnxRuntimeLibrary::SetFolder("/nonexistent/cantelo-runtime");
            bool refused = false;
            try {
                OnnxRuntimeLibrary::GetApi();
            } catch (const Ort::Exception& error) {
                // The child can report only through its exit code: 0 if the exception came with
                // the expected text, 1 if GetApi returned or the text differs. An exception of
                // another type also fails the test.
                refused = std::string(error.what()).find("not usable") != std::string::npos;
            }
            std::exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Each slot of our table is called once and must answer as the slot's name says:
// a slot declared at the wrong number fails here, not in a user's session.
TEST(OnnxRuntimeLibrary, EveryDeclaredSlotAnswersAsItsNameSays) {
    const ort::Api& api = OnnxRuntimeLibrary::GetApi();

    ort::Status* status = api.CreateStatus(ort::ORT_INVALID_ARGUMENT, "round trip");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(api.GetErrorCode(status), ort::ORT_INVALID_ARGUMENT);
    EXPECT_STREQ(api.GetErrorMessage(status), "round trip");
    api.ReleaseStatus(status);

    // The owners in this test are destroyed in reverse order of declaration, so the session goes
    // before its options and the environment goes last. Keep that order when adding objects.
    OrtOwned<ort::Env> environment(api, &ort::Api::ReleaseEnv);
    ASSERT_EQ(CodeOf(api, api.CreateEnv(ort::ORT_LOGGING_LEVEL_FATAL, "slots", environment.Out())), 0);
    EXPECT_EQ(CodeOf(api, api.SetLanguageProjection(environment.Get(), ort::PROJECTION_CPLUSPLUS)), 0);

    OrtOwned<ort::MemoryInfo> arenaInfo(api, &ort::Api::ReleaseMemoryInfo);
    ASSERT_EQ(CodeOf(api, api.CreateCpuMemoryInfo(ort::ALLOCATOR_ARENA, ort::MEM_TYPE_DEFAULT, arenaInfo.Out())), 0);
    // Starts with a value other than the expected one, so a slot that succeeds without writing
    // anything is noticed.
    ort::AllocatorType type = ort::ALLOCATOR_DEVICE;
    ASSERT_EQ(CodeOf(api, api.MemoryInfoGetType(arenaInfo.Get(), &type)), 0);
    EXPECT_EQ(type, ort::ALLOCATOR_ARENA);

    OrtOwned<ort::ArenaCfg> arenaConfig(api, &ort::Api::ReleaseArenaCfg);
    ASSERT_EQ(CodeOf(api, api.CreateArenaCfg(0, 1, -1, -1, arenaConfig.Out())), 0);
    // Registering twice: the second call (at the latest) says the arena is there already.
    api.ReleaseStatus(api.CreateAndRegisterAllocator(environment.Get(), arenaInfo.Get(), arenaConfig.Get()));
    const std::string again =
        MessageOf(api, api.CreateAndRegisterAllocator(environment.Get(), arenaInfo.Get(), arenaConfig.Get()));
    // If the second registration succeeded, MessageOf would give an empty text and this search
    // would fail as well.
    EXPECT_NE(again.find("already"), std::string::npos) << again;

    OrtOwned<ort::SessionOptions> options(api, &ort::Api::ReleaseSessionOptions);
    ASSERT_EQ(CodeOf(api, api.CreateSessionOptions(options.Out())), 0);
    EXPECT_EQ(CodeOf(api, api.SetIntraOpNumThreads(options.Get(), 1)), 0);
    EXPECT_EQ(CodeOf(api, api.DisableMemPattern(options.Get())), 0);
    EXPECT_EQ(CodeOf(api, api.AddSessionConfigEntry(options.Get(), "", "1")), ort::ORT_INVALID_ARGUMENT);
    // Makes the session use the allocators registered with the environment, which is why the arena
    // was registered before.
    EXPECT_EQ(CodeOf(api, api.AddSessionConfigEntry(options.Get(), "session.use_env_allocators", "1")), 0);

    OrtOwned<ort::Session> session(api, &ort::Api::ReleaseSession);
    const char garbage[] = "not a model";
    // The array's size counts the closing zero, so 12 bytes are handed over. The same session
    // owner is filled by the call with the probe model below.
    EXPECT_EQ(CodeOf(api, api.CreateSessionFromArray(environment.Get(), garbage, sizeof(garbage), options.Get(),
                                                     session.Out())),
              kInvalidProtobuf);
    ASSERT_EQ(
        CodeOf(api, api.CreateSessionFromArray(environment.Get(), OnnxRuntimeSharedArena::kProbeModel,
                                               OnnxRuntimeSharedArena::kProbeModelSize, options.Get(), session.Out())),
        0);

    size_t inputCount = 0;
    size_t outputCount = 0;
    ASSERT_EQ(CodeOf(api, api.SessionGetInputCount(session.Get(), &inputCount)), 0);
    ASSERT_EQ(CodeOf(api, api.SessionGetOutputCount(session.Get(), &outputCount)), 0);
    EXPECT_EQ(inputCount, 1u);
    EXPECT_EQ(outputCount, 1u);

    // This allocator belongs to the runtime and is not to be released, hence the plain pointer
    // instead of an owner.
    ort::Allocator* defaultAllocator = nullptr;
    ASSERT_EQ(CodeOf(api, api.GetAllocatorWithDefaultOptions(&defaultAllocator)), 0);
    char* inputName = nullptr;
    char* outputName = nullptr;
    // The runtime allocates both names with the given allocator. They are still needed for Run and
    // go back to the same allocator at the end of the test.
    ASSERT_EQ(CodeOf(api, api.SessionGetInputName(session.Get(), 0, defaultAllocator, &inputName)), 0);
    ASSERT_EQ(CodeOf(api, api.SessionGetOutputName(session.Get(), 0, defaultAllocator, &outputName)), 0);
    EXPECT_STREQ(inputName, "x");
    EXPECT_STREQ(outputName, "y");

    for (bool input : {true, false}) {
        OrtOwned<ort::TypeInfo> typeInfo(api, &ort::Api::ReleaseTypeInfo);
        ASSERT_EQ(CodeOf(api, input ? api.SessionGetInputTypeInfo(session.Get(), 0, typeInfo.Out())
                                    : api.SessionGetOutputTypeInfo(session.Get(), 0, typeInfo.Out())),
                  0);
        // Only a view into typeInfo: it needs no release of its own and is valid no longer than
        // its owner, which lives for one pass of the loop.
        const ort::TensorTypeAndShapeInfo* tensorInfo = nullptr;
        ASSERT_EQ(CodeOf(api, api.CastTypeInfoToTensorInfo(typeInfo.Get(), &tensorInfo)), 0);
        size_t dimensionCount = 0;
        ASSERT_EQ(CodeOf(api, api.GetDimensionsCount(tensorInfo, &dimensionCount)), 0);
        ASSERT_EQ(dimensionCount, 1u);
        int64_t dimension = 0;
        // The last argument is the room in the caller's array, here the single dimension that the
        // check above has ensured.
        ASSERT_EQ(CodeOf(api, api.GetDimensions(tensorInfo, &dimension, 1)), 0);
        EXPECT_EQ(dimension, 1);
    }

    OrtOwned<ort::Allocator> sessionAllocator(api, &ort::Api::ReleaseAllocator);
    ASSERT_EQ(CodeOf(api, api.CreateAllocator(session.Get(), arenaInfo.Get(), sessionAllocator.Out())), 0);
    // Stays the property of the allocator, so it is not released here.
    const ort::MemoryInfo* allocatorInfo = nullptr;
    ASSERT_EQ(CodeOf(api, api.AllocatorGetInfo(sessionAllocator.Get(), &allocatorInfo)), 0);
    ASSERT_NE(allocatorInfo, nullptr);

    OrtOwned<ort::MemoryInfo> deviceInfo(api, &ort::Api::ReleaseMemoryInfo);
    ASSERT_EQ(CodeOf(api, api.CreateCpuMemoryInfo(ort::ALLOCATOR_DEVICE, ort::MEM_TYPE_CPU, deviceInfo.Out())), 0);
    float in = 0.625f;
    float out = 0.0f;
    const int64_t shape[] = {1};
    OrtOwned<ort::Value> inValue(api, &ort::Api::ReleaseValue);
    OrtOwned<ort::Value> outValue(api, &ort::Api::ReleaseValue);
    // The tensor wraps the caller's float without copying it. Both floats are declared before the
    // values that point at them and so outlive them.
    ASSERT_EQ(CodeOf(api, api.CreateTensorWithDataAsOrtValue(deviceInfo.Get(), &in, sizeof(in), shape, 1,
                                                             ort::TENSOR_ELEMENT_FLOAT, inValue.Out())),
              0);
    ASSERT_EQ(CodeOf(api, api.CreateTensorWithDataAsOrtValue(deviceInfo.Get(), &out, sizeof(out), shape, 1,
                                                             ort::TENSOR_ELEMENT_FLOAT, outValue.Out())),
              0);
    OrtOwned<ort::RunOptions> runOptions(api, &ort::Api::ReleaseRunOptions);
    ASSERT_EQ(CodeOf(api, api.CreateRunOptions(runOptions.Out())), 0);
    EXPECT_EQ(CodeOf(api, api.AddRunConfigEntry(runOptions.Get(), "memory.enable_memory_arena_shrinkage", "cpu:0")), 0);
    const char* names[] = {inputName, outputName};
    const ort::Value* inputs[] = {inValue.Get()};
    ort::Value* outputs[] = {outValue.Get()};
    // The first name goes with the input and the second with the output. As the output value is
    // already given, the runtime writes straight into `out`.
    ASSERT_EQ(CodeOf(api, api.Run(session.Get(), runOptions.Get(), &names[0], inputs, 1, &names[1], 1, outputs)), 0);
    // The probe model hands its input through. 0.625 is 5/8 and has an exact binary form, so
    // comparing for equality is fine.
    EXPECT_EQ(out, 0.625f);

    EXPECT_EQ(CodeOf(api, api.AllocatorFree(defaultAllocator, inputName)), 0);
    EXPECT_EQ(CodeOf(api, api.AllocatorFree(defaultAllocator, outputName)), 0);
}

TEST(OnnxRuntimeLibrary, FailedCallsBecomeExceptionsWithTheRuntimesCodeAndText) {
    const ort::Api& api = OnnxRuntimeLibrary::GetApi();
    try {
        // FAIL is reached only if nothing was thrown; it leaves the test without throwing, so the
        // handler below doesn't see it.
        ThrowOnOrtError(api, api.CreateStatus(ort::ORT_INVALID_ARGUMENT, "bad thing"));
        FAIL() << "no exception";
    } catch (const Ort::Exception& error) {
        EXPECT_EQ(error.GetErrorCode(), ort::ORT_INVALID_ARGUMENT);
        EXPECT_STREQ(error.what(), "bad thing");
    }
    EXPECT_NO_THROW(ThrowOnOrtError(api, nullptr));
}
