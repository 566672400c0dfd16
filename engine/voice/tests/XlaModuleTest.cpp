/*
 * Runs XlaModule against small shared libraries built for testing, from the folder search and the
 * handle to processors, unloading and label compilers. Each test gets a fresh module from the
 * fixture, over a stream that stays empty unless the test writes to it. Where calls into a library
 * matter, a LibraryWatch is set up before Load and its counters are read afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/voice/XlaModule.h"
#include "engine/voice/tests/TestLibraryWatch.h"
#include "engine/voice/tests/UnusedVoiceObjects.h"
#include "platform/DynamicLibrary.h"

using nwsinger2::DnnModuleKey;
using nwsinger2::DnnModuleKind;
using nwsinger2::MemoryStream;
using nwsinger2::StatusCode;
using nwsinger2::XlaModule;

namespace {

// A run takes 4 * 3 = 12 input floats and gives 4 * 2 = 8 output floats.
constexpr int kFrames = 4;
constexpr int kInputs = 3;
constexpr int kOutputs = 2;
// The handle expected after a successful load; a module with nothing loaded reports 0 instead.
constexpr int64_t kHandle = 4242;
// Differs from the 1 passed in the other tests, so lastThreads shows that the argument itself
// reached the library.
constexpr uint32_t kThreads = 6;

const std::string kXlaLibraryFolder = CANTELO_TEST_LIBRARY_DIR;
const std::string kPlainLibrary = "libcantelo_test_model_plain.so";

class LibraryWatch : public nwsinger2::testing::TestLibraryWatch {
public:
    explicit LibraryWatch(const std::string& name) : TestLibraryWatch(kXlaLibraryFolder, name) {}
};

class XlaModuleTest : public ::testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse. The module takes the stream
    // and the parts in its constructor, so it has to stay last.
    MemoryStream stream_;
    nwsinger2::testing::UnusedVoiceObjects parts_;
    XlaModule module_{stream_, parts_.Format(), parts_.Patterns()};
};

}  // namespace

TEST_F(XlaModuleTest, LoadsFromTheFirstFolderThatHoldsTheLibraryAndInitialisesIt) {
    LibraryWatch watch(kPlainLibrary);
    ASSERT_TRUE(watch.IsWatching());
    // The first folder does not exist, so success means the search went on to the second.
    EXPECT_EQ(module_.Load(kPlainLibrary, kThreads, {"/nonexistent/voice-libraries", kXlaLibraryFolder}),
              StatusCode::Success);
    EXPECT_EQ(module_.GetModelHandle(), kHandle);
    EXPECT_EQ(watch.State().initializeCalls, 1);
    EXPECT_EQ(watch.State().lastThreads, kThreads);
}

TEST_F(XlaModuleTest, TheLibraryExtensionIsAddedToANameWithoutOne) {
    EXPECT_EQ(module_.Load("libcantelo_test_model_plain", 1, {kXlaLibraryFolder}), StatusCode::Success);
}

TEST_F(XlaModuleTest, ALibraryInNoGivenFolderIsNotSearchedForElsewhere) {
    // libm is on the system's search path: a voice may still not reach it.
    EXPECT_EQ(module_.Load("libm.so.6", 1, {kXlaLibraryFolder}), StatusCode::InvalidInputError);
    // The library does exist in the test folder; with an empty folder list it must still not be
    // found.
    EXPECT_EQ(module_.Load(kPlainLibrary, 1, {}), StatusCode::InvalidInputError);
    EXPECT_EQ(module_.GetModelHandle(), 0);
}

TEST_F(XlaModuleTest, NamesThatReachOutsideTheFoldersAreRefused) {
    // Covers an empty name, relative and absolute paths, both kinds of slash and a bare parent
    // folder.
    const std::string names[] = {
        "",
        "../libraries/" + kPlainLibrary,
        kXlaLibraryFolder + "/" + kPlainLibrary,
        "libraries/" + kPlainLibrary,
        "libraries\\" + kPlainLibrary,
        "..",
    };
    for (const std::string& name : names) {
        EXPECT_FALSE(XlaModule::IsPlainLibraryName(name)) << name;
        // The parent folder is searched too, so if the test folder is called libraries,
        // "libraries/" plus the file name leads to a real file and only the check of the name can
        // refuse it.
        EXPECT_EQ(module_.Load(name, 1, {kXlaLibraryFolder, kXlaLibraryFolder + "/.."}), StatusCode::InvalidInputError)
            << name;
    }
    // Guards against a check that passes the loop above by refusing every name.
    EXPECT_TRUE(XlaModule::IsPlainLibraryName(kPlainLibrary));
}

TEST_F(XlaModuleTest, LibrariesThatGiveNoUsableHandleFailToLoadWithoutFinalize) {
    // The count is 1 where the library's initialise function runs but yields no usable handle, and
    // 0 where there is no such function to call.
    const struct {
        const char* library;
        int32_t initializeCalls;
    } cases[] = {
        {"libcantelo_test_model_initialize_fails.so", 1},
        {"libcantelo_test_model_zero_handle.so", 1},
        {"libcantelo_test_model_bad_handle.so", 1},
        {"libcantelo_test_model_no_initialize.so", 0},
    };
    for (const auto& c : cases) {
        LibraryWatch watch(c.library);
        ASSERT_TRUE(watch.IsWatching()) << c.library;
        EXPECT_EQ(module_.Load(c.library, 1, {kXlaLibraryFolder}), StatusCode::InvalidInputError) << c.library;
        EXPECT_EQ(module_.GetModelHandle(), 0) << c.library;
        // Unloading after a failed load must not finalise a handle that was never obtained. The
        // same module serves all four cases, so a failure must also leave it fit for the next
        // load.
        module_.Unload();
        EXPECT_EQ(watch.State().initializeCalls, c.initializeCalls) << c.library;
        EXPECT_EQ(watch.State().finalizeCalls, 0) << c.library;
    }
}

TEST_F(XlaModuleTest, TheHandleTextEndsAfterFiftyCharacters) {
    ASSERT_EQ(module_.Load("libcantelo_test_model_full_text.so", 1, {kXlaLibraryFolder}), StatusCode::Success);
    // The exact value matters: a stray digit read beyond the end of the text would give a
    // different number.
    EXPECT_EQ(module_.GetModelHandle(), kHandle);
}

TEST_F(XlaModuleTest, UnloadFinalisesOnceAndASecondUnloadIsHarmless) {
    LibraryWatch watch(kPlainLibrary);
    ASSERT_EQ(module_.Load(kPlainLibrary, 1, {kXlaLibraryFolder}), StatusCode::Success);
    module_.Unload();
    // The first call finalises and clears the handle, so this one finds nothing to finalise and
    // the count stays at 1.
    module_.Unload();
    EXPECT_EQ(watch.State().finalizeCalls, 1);
    EXPECT_EQ(watch.State().lastFinalizedHandle, kHandle);
    EXPECT_EQ(module_.GetModelHandle(), 0);
    // The plain library does offer FFNN, so the null result comes from the unload and not from a
    // missing entry point.
    EXPECT_EQ(module_.CreateProcessor({DnnModuleKind::FFNN, 0}), nullptr);
}

TEST_F(XlaModuleTest, EachAcousticAndDurationKindRunsItsOwnEntryPoint) {
    ASSERT_EQ(module_.Load(kPlainLibrary, 1, {kXlaLibraryFolder}), StatusCode::Success);
    const struct {
        DnnModuleKind kind;
        float marker;  // what the library writes for that kind
    } cases[] = {
        {DnnModuleKind::FFNN, 1}, {DnnModuleKind::CNN1, 2}, {DnnModuleKind::CNN2, 3}, {DnnModuleKind::DURNN, 4}};
    std::vector<float> input(kFrames * kInputs);
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i);
    for (const auto& c : cases) {
        auto processor = module_.CreateProcessor({c.kind, 0});
        ASSERT_NE(processor, nullptr);
        // A new zero-filled buffer for each kind: no marker is 0, so neither an untouched buffer
        // nor the previous kind's result can pass.
        std::vector<float> output(kFrames * kOutputs);
        ASSERT_TRUE(processor->Run(input.data(), input.size(), output.data(), output.size()));
        for (int f = 0; f < kFrames; ++f) {
            // Input i holds the value i, so frame 0 sums to 0 + 1 + 2 = 3 and frame 1 to 3 + 4 + 5
            // = 12. Such small whole numbers are exact in a float, which allows a plain
            // comparison. The literal 3 is kInputs and must change with it.
            EXPECT_EQ(output[f * kOutputs], input[f * 3] + input[f * 3 + 1] + input[f * 3 + 2]);
            EXPECT_EQ(output[f * kOutputs + 1], c.marker);
        }
    }
}

TEST_F(XlaModuleTest, KindsWithoutAnEntryPointGetNoProcessor) {
    ASSERT_EQ(module_.Load("libcantelo_test_model_without_cnn2.so", 1, {kXlaLibraryFolder}), StatusCode::Success);
    // CNN2 is missing only from this library, as the test above runs it from the plain one; the
    // other keys are expected to have no entry point at all.
    const DnnModuleKey keys[] = {{DnnModuleKind::CNN2, 0},
                                 {DnnModuleKind::UNIQUE_CTXNN, 1},
                                 {DnnModuleKind::COMMON_CTXNN, 0},
                                 {DnnModuleKind::None, 0}};
    for (const DnnModuleKey& key : keys) EXPECT_EQ(module_.CreateProcessor(key), nullptr);
    // A missing function costs only its own kind: the load succeeds and CNN1 still gets a
    // processor.
    EXPECT_NE(module_.CreateProcessor({DnnModuleKind::CNN1, 0}), nullptr);
}

TEST_F(XlaModuleTest, ARunTheLibraryRefusesReportsFailure) {
    // Opened directly, without a module, so that the test can choose the handle a processor
    // carries. It is declared before the processors, which call into it, and so outlives them.
    cantelo::platform::DynamicLibrary library;
    ASSERT_TRUE(library.Load(kXlaLibraryFolder + "/" + kPlainLibrary));
    const auto runFfnn = library.FindFunction<XlaModule::RunFunction>("RunFFNN");
    ASSERT_NE(runFfnn, nullptr);
    float input[kFrames * kInputs] = {};
    float output[kFrames * kOutputs] = {};
    // The library knows only its own handle.
    XlaModule::Processor stale(kHandle + 1, runFfnn);
    EXPECT_FALSE(stale.Run(input, kFrames * kInputs, output, kFrames * kOutputs));
    // Same function and buffers as before with only the handle changed, from 4243 to 4242, which
    // pins the earlier failure on the handle.
    XlaModule::Processor current(kHandle, runFfnn);
    EXPECT_TRUE(current.Run(input, kFrames * kInputs, output, kFrames * kOutputs));
}

TEST_F(XlaModuleTest, LabelCompilersReadTheirBlockFromTheVoiceStream) {
    stream_ << uint64_t{0};    // an empty definitions block
    stream_ << uint64_t{100};  // a block that claims more than the stream holds
    stream_.ResetReadPosition();
    // Each call reads on from where the last one stopped and needs no loaded library. This one
    // takes the 8-byte zero length; the next reads the length 100 with no bytes left behind it and
    // must give null.
    EXPECT_NE(module_.CreateLabelCompiler(), nullptr);
    EXPECT_EQ(module_.CreateLabelCompiler(), nullptr);
}
