/*
 * Checks how DnnModuleManager turns a voice's settings into models and label compilers by asking a
 * module loader for them one at a time. The tests on the fixture use a fake loader that logs each
 * request and can be told to refuse, so both the order and the outcome can be compared. The last
 * two read ONNX models from a voice stream built in memory, where a request out of order would
 * read the wrong record. Load answers with a status or raises, and after a refused load the tests
 * look up a model to see that none stayed behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/voice/DnnEngine.h"
#include "engine/voice/DnnModuleManager.h"
#include "engine/voice/DnnModuleName.h"
#include "engine/voice/OnnxRuntimeModule.h"
#include "engine/voice/tests/FakeDnnParts.h"
#include "engine/voice/tests/TestModels.h"
#include "engine/voice/tests/UnusedVoiceObjects.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

using nwsinger2::Configuration;
using nwsinger2::DnnEngine;
using nwsinger2::DnnModuleKey;
using nwsinger2::DnnModuleKind;
using nwsinger2::DnnModuleManager;
using nwsinger2::IDnnLabelCompiler;
using nwsinger2::IDnnManager;
using nwsinger2::StatusCode;
using namespace nwsinger2::testing;

namespace {

const DnnModuleKind kAllKinds[] = {DnnModuleKind::FFNN,  DnnModuleKind::CNN1,         DnnModuleKind::CNN2,
                                   DnnModuleKind::DURNN, DnnModuleKind::UNIQUE_CTXNN, DnnModuleKind::COMMON_CTXNN};
// Larger than 115, the end of the duration window used below, so that window is not cut, and
// different from its size of 100, so GetSize tells a full compiler from a partial one.
constexpr uint64_t kFullCompilerSize = 200;

// The cast works only while the values of DnnModuleKind are the type numbers MakeDnnModuleName
// takes. UNIQUE_CTXNN with id 1 gives "ja_JP_UNIQUE_CTXNN/1".
std::string KeyText(const DnnModuleKey& key) {
    return nwsinger2::MakeDnnModuleName(static_cast<int32_t>(key.kind), key.id) + "/" + std::to_string(key.id);
}

// A runtime that hands out fake compilers and processors and logs what it was asked, in order.
class ScriptedLoader : public nwsinger2::IDnnModuleLoader {
public:
    void Unload() override {}
    std::unique_ptr<IDnnLabelCompiler> CreateLabelCompiler() override {
        log.push_back("compiler");
        // The count goes up before the comparison, so a refused request is counted and logged too.
        if (++compilers == failCompilerAt) return nullptr;
        return std::make_unique<RecordingCompiler>(kFullCompilerSize);
    }
    std::unique_ptr<IDnnManager::IProcessor> CreateProcessor(const DnnModuleKey& key) override {
        // Logged before the refusal below, so the log holds what was asked for and not what was
        // delivered.
        log.push_back("processor " + KeyText(key));
        if (withoutProcessor.count(key.kind) != 0) return nullptr;
        auto processor = std::make_unique<RecordingProcessor>(3, 2);
        processor->accepts = acceptsSegments;
        return processor;
    }

    std::vector<std::string> log;
    int compilers = 0;
    int failCompilerAt = 0;  // 1-based; 0 never fails
    // Kinds listed here get no processor, which Load takes as a module the voice does not have and
    // not as an error.
    std::set<DnnModuleKind> withoutProcessor;
    // Copied into each processor when it is created, so it has to be set before Load.
    bool acceptsSegments = true;
};

// Builds the three keys of one module from its name, such as "CNN1_SEGMENT_LENGTH". The values
// stay text because Load does the parsing.
void SetModule(Configuration& settings, const std::string& name, const std::string& inputs, const std::string& outputs,
               const std::string& segment) {
    settings.Set(name + "_NUM_INPUT_DIMENSIONS", inputs);
    settings.Set(name + "_NUM_OUTPUT_DIMENSIONS", outputs);
    settings.Set(name + "_SEGMENT_LENGTH", segment);
}

// Settings for every module of a voice with the given languages.
Configuration FullSettings(const std::vector<int32_t>& languages) {
    Configuration settings;
    // Type 5 is UNIQUE_CTXNN. Id 0 gives the name without a language, so FullSettings({0})
    // describes a voice-wide unique context model.
    for (int32_t id : languages) SetModule(settings, nwsinger2::MakeDnnModuleName(5, id), "3", "2", "50");
    for (const char* name : {"COMMON_CTXNN", "FFNN", "DURNN"}) SetModule(settings, name, "3", "2", "50");
    // The convolutional models need a segment longer than 200, so the 50 of the other modules
    // would refuse the voice here.
    for (const char* name : {"CNN1", "CNN2"}) SetModule(settings, name, "3", "2", "400");
    return settings;
}

// GoogleTest builds a new fixture for each test, so log and counters start empty. Within a test
// they add up over several loads, which is why the loops that count requests or change the loader
// create their own.
class DnnModuleManagerTest : public ::testing::Test {
protected:
    ScriptedLoader loader_;
    DnnModuleManager manager_;
};

}  // namespace

TEST_F(DnnModuleManagerTest, AsksTheRuntimeInTheOrderAVoiceStoresItsRecords) {
    Configuration settings = FullSettings({1, 5});
    settings.Set("USE_DURNN_QUESTION", "true");
    ASSERT_EQ(manager_.Load(settings, loader_, {1, 5}), StatusCode::Success);
    // The voice-wide compiler comes first, then a compiler and a processor per language, then the
    // pair for COMMON_CTXNN. FFNN, CNN1 and CNN2 ask for no compiler because they use the
    // voice-wide one, and DURNN asks for the fifth only because USE_DURNN_QUESTION is on.
    const std::vector<std::string> expected = {
        "compiler",
        "compiler",
        "processor ja_JP_UNIQUE_CTXNN/1",
        "compiler",
        "processor ko_KR_UNIQUE_CTXNN/5",
        "compiler",
        "processor COMMON_CTXNN/0",
        "processor FFNN/0",
        "processor CNN1/0",
        "processor CNN2/0",
        "compiler",
        "processor DURNN/0",
    };
    EXPECT_EQ(loader_.log, expected);
    // UNIQUE_CTXNN was loaded under ids 1 and 5, and a lookup with 0 would not find it; the other
    // kinds are stored under 0.
    for (DnnModuleKind kind : kAllKinds)
        EXPECT_NE(manager_.GetModel(kind, kind == DnnModuleKind::UNIQUE_CTXNN ? 5 : 0), nullptr);
    EXPECT_EQ(manager_.GetLabelCompiler(DnnModuleKind::FFNN, 0), manager_.GetLabelCompiler(DnnModuleKind::CNN2, 0));
    EXPECT_NE(manager_.GetLabelCompiler(DnnModuleKind::FFNN, 0), manager_.GetLabelCompiler(DnnModuleKind::DURNN, 0));
    EXPECT_NE(manager_.GetLabelCompiler(DnnModuleKind::UNIQUE_CTXNN, 1),
              manager_.GetLabelCompiler(DnnModuleKind::UNIQUE_CTXNN, 5));
    EXPECT_EQ(manager_.GetModel(DnnModuleKind::FFNN, 0)->GetSegmentLength(), 50u);
    EXPECT_TRUE(manager_.GetModel(DnnModuleKind::FFNN, 0)->IsSplittable());
    EXPECT_FALSE(manager_.GetModel(DnnModuleKind::CNN1, 0)->IsSplittable());
    manager_.Clear();
    for (DnnModuleKind kind : kAllKinds) EXPECT_EQ(manager_.GetModel(kind, 0), nullptr);
}

// Id 0 stands for the whole voice. The fallback runs from a language to 0 but not back: after
// loading {0}, language 3 gets the model of 0, while after loading {3} a lookup with 0 finds
// nothing.
TEST_F(DnnModuleManagerTest, LookupsWithALanguageFallBackToTheVoiceWideModule) {
    ASSERT_EQ(manager_.Load(FullSettings({0}), loader_, {0}), StatusCode::Success);
    const auto* voiceWide = manager_.GetModel(DnnModuleKind::UNIQUE_CTXNN, 0);
    ASSERT_NE(voiceWide, nullptr);
    EXPECT_EQ(manager_.GetModel(DnnModuleKind::UNIQUE_CTXNN, 3), voiceWide);
    EXPECT_EQ(manager_.FindModel(DnnModuleKind::UNIQUE_CTXNN, 3), voiceWide);
    EXPECT_EQ(manager_.GetLabelCompiler(DnnModuleKind::UNIQUE_CTXNN, 3),
              manager_.GetLabelCompiler(DnnModuleKind::UNIQUE_CTXNN, 0));

    DnnModuleManager onlyJapanese;
    ScriptedLoader loader;
    ASSERT_EQ(onlyJapanese.Load(FullSettings({3}), loader, {3}), StatusCode::Success);
    EXPECT_NE(onlyJapanese.GetModel(DnnModuleKind::UNIQUE_CTXNN, 3), nullptr);
    EXPECT_EQ(onlyJapanese.GetModel(DnnModuleKind::UNIQUE_CTXNN, 0), nullptr);
    EXPECT_EQ(onlyJapanese.FindModel(DnnModuleKind::UNIQUE_CTXNN, 0), nullptr);
    EXPECT_EQ(onlyJapanese.GetLabelCompiler(DnnModuleKind::UNIQUE_CTXNN, 0), nullptr);
}

// The repeated id in the list passed to Load is what fails, as setting the same keys twice in
// FullSettings changes nothing. No module is kept for the first 1 either.
TEST_F(DnnModuleManagerTest, TheSameLanguageTwiceFailsTheLoad) {
    EXPECT_EQ(manager_.Load(FullSettings({1, 1}), loader_, {1, 1}), StatusCode::InvalidInputError);
    EXPECT_EQ(manager_.GetModel(DnnModuleKind::UNIQUE_CTXNN, 1), nullptr);
}

TEST_F(DnnModuleManagerTest, AMissingLabelCompilerFailsTheLoad) {
    // With one language and USE_DURNN_QUESTION on, four compilers are requested: voice-wide,
    // unique context, common context and duration. Each pass refuses one of them. By the fourth
    // the FFNN processor has already been handed out, yet it must not be found afterwards.
    for (int failAt : {1, 2, 3, 4}) {
        ScriptedLoader loader;
        loader.failCompilerAt = failAt;
        Configuration settings = FullSettings({1});
        settings.Set("USE_DURNN_QUESTION", "1");
        EXPECT_EQ(manager_.Load(settings, loader, {1}), StatusCode::InvalidInputError) << failAt;
        EXPECT_EQ(manager_.GetModel(DnnModuleKind::FFNN, 0), nullptr) << failAt;
    }
}

// Decides whether DURNN gets a full compiler of its own or a window of the voice-wide one. A
// missing or empty value chooses the window, like "false", "OFF" and "0". "maybe" and "2" refuse
// the voice and do not count as false.
TEST_F(DnnModuleManagerTest, TheDurationCompilerFollowsUseDurnnQuestion) {
    const struct {
        const char* value;  // nullptr: not set
        StatusCode status;
        bool ownCompiler;
    } cases[] = {
        {nullptr, StatusCode::Success, false}, {"", StatusCode::Success, false},  {"false", StatusCode::Success, false},
        {"OFF", StatusCode::Success, false},   {"0", StatusCode::Success, false}, {"true", StatusCode::Success, true},
        {"On", StatusCode::Success, true},     {"T", StatusCode::Success, true},  {"maybe", StatusCode::IoError, false},
        {"2", StatusCode::IoError, false},
    };
    for (const auto& c : cases) {
        const std::string label = c.value != nullptr ? c.value : "(not set)";
        Configuration settings = FullSettings({});
        if (c.value != nullptr) settings.Set("USE_DURNN_QUESTION", c.value);
        // The window skips the frame and state dimensions and covers the phoneme dimensions: it
        // begins at 10 + 5 = 15 and ends at 15 + 100 = 115.
        settings.Set("FRAME_CONTEXT_DIMENSIONS", "10");
        settings.Set("STATE_CONTEXT_DIMENSIONS", "5");
        settings.Set("PHONEME_CONTEXT_DIMENSIONS", "100");
        ScriptedLoader loader;
        ASSERT_EQ(manager_.Load(settings, loader, {}), c.status) << label;
        if (c.status != StatusCode::Success) {
            // The passes share manager_, so a refused load also has to drop the modules of the
            // successful pass before it.
            EXPECT_EQ(manager_.GetModel(DnnModuleKind::FFNN, 0), nullptr) << label;
            continue;
        }
        // The language list is empty, so no context compilers are requested: 1 for the voice-wide
        // compiler, plus 1 if DURNN has its own.
        EXPECT_EQ(loader.compilers, c.ownCompiler ? 2 : 1) << label;
        const IDnnLabelCompiler* duration = manager_.GetLabelCompiler(DnnModuleKind::DURNN, 0);
        ASSERT_NE(duration, nullptr) << label;
        EXPECT_EQ(duration->GetSize(), c.ownCompiler ? kFullCompilerSize : 100u) << label;
        if (!c.ownCompiler) {
            // The window [15, 115) of the voice-wide compiler.
            const auto* full = static_cast<const RecordingCompiler*>(manager_.GetLabelCompiler(DnnModuleKind::FFNN, 0));
            double output[100];
            // The call has to reach the voice-wide compiler exactly once. The cast above holds
            // because ScriptedLoader makes its compilers as RecordingCompiler.
            duration->CompilePosition({}, output, 0, 100);
            ASSERT_EQ(full->calls.size(), 1u);
            EXPECT_EQ(full->calls[0].begin, 15u);
            EXPECT_EQ(full->calls[0].end, 115u);
        }
    }
}

TEST_F(DnnModuleManagerTest, ModulesWithoutProcessorOrSettingsAreAbsent) {
    Configuration settings = FullSettings({});
    // Three ways to be absent: CNN2 lacks a key, FFNN has an empty value and DURNN gets no
    // processor. None of them fails the load, in contrast to a missing label compiler.
    settings.Erase("CNN2_SEGMENT_LENGTH");
    settings.Set("FFNN_NUM_INPUT_DIMENSIONS", "");
    loader_.withoutProcessor = {DnnModuleKind::DURNN};
    ASSERT_EQ(manager_.Load(settings, loader_, {}), StatusCode::Success);
    EXPECT_EQ(manager_.GetModel(DnnModuleKind::FFNN, 0), nullptr);
    EXPECT_NE(manager_.GetModel(DnnModuleKind::CNN1, 0), nullptr);
    EXPECT_EQ(manager_.GetModel(DnnModuleKind::CNN2, 0), nullptr);
    EXPECT_EQ(manager_.GetModel(DnnModuleKind::DURNN, 0), nullptr);
    // Every module was still asked for, so a runtime reading from the voice stays in step.
    EXPECT_EQ(loader_.log.size(), 5u);
}

// Each row sets the segment length of one module in otherwise working settings. For CNN1 and CNN2
// it must exceed 200, so 200 is refused and 201 passes. 9223372036854775807 frames times 3 inputs
// no longer fit into 64 bits. The last row keeps the usual 50, and only the processor's answer
// refuses the voice.
TEST_F(DnnModuleManagerTest, SettingsThatCannotWorkRefuseTheVoice) {
    const struct {
        const char* what;
        const char* module;
        const char* segment;
        bool accepted;
        StatusCode status;
    } cases[] = {
        {"splittable model without frames per run", "FFNN", "0", true, StatusCode::IoError},
        {"duration model without frames per run", "DURNN", "0", true, StatusCode::IoError},
        {"convolutional segment no longer than the crossfade", "CNN1", "200", true, StatusCode::IoError},
        {"the same for the second convolutional model", "CNN2", "150", true, StatusCode::IoError},
        {"convolutional segment just long enough", "CNN2", "201", true, StatusCode::Success},
        {"sizes that overflow", "FFNN", "9223372036854775807", true, StatusCode::IoError},
        {"sizes the runtime's model does not take", "FFNN", "50", false, StatusCode::IoError},
    };
    for (const auto& c : cases) {
        Configuration settings = FullSettings({});
        settings.Set(std::string(c.module) + "_SEGMENT_LENGTH", c.segment);
        ScriptedLoader loader;
        loader.acceptsSegments = c.accepted;
        EXPECT_EQ(manager_.Load(settings, loader, {}), c.status) << c.what;
        EXPECT_EQ(manager_.GetModel(DnnModuleKind::CNN1, 0) != nullptr, c.status == StatusCode::Success) << c.what;
    }
}

// Text that is no number ends Load with an exception and not with a status, so callers have to
// expect both. FFNN comes before CNN2 in the load order and has valid settings, yet must not be
// found afterwards.
TEST_F(DnnModuleManagerTest, NumbersThatAreNotNumbersRaiseAndLeaveTheManagerEmpty) {
    Configuration settings = FullSettings({});
    settings.Set("CNN2_NUM_OUTPUT_DIMENSIONS", "lots");
    EXPECT_THROW(manager_.Load(settings, loader_, {}), std::invalid_argument);
    EXPECT_EQ(manager_.GetModel(DnnModuleKind::FFNN, 0), nullptr);
}

TEST_F(DnnModuleManagerTest, ANegativeContextDimensionIsRefusedAndLeavesTheManagerEmpty) {
    for (const char* key : {"FRAME_CONTEXT_DIMENSIONS", "STATE_CONTEXT_DIMENSIONS", "PHONEME_CONTEXT_DIMENSIONS"}) {
        Configuration settings = FullSettings({});
        settings.Set(key, "-1");
        // Caught by hand because EXPECT_THROW checks the type alone and the message matters too.
        // An exception of another type leaves the loop and fails the test.
        try {
            manager_.Load(settings, loader_, {});
            ADD_FAILURE() << key << " was taken";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "VoiceSettingReader::GetUnsigned() Number is negative.") << key;
        }
        EXPECT_EQ(manager_.GetModel(DnnModuleKind::FFNN, 0), nullptr) << key;
    }
}

// The stream holds the records for one language in the order the manager asks for them. Modules
// without settings or without a model have records as well, so skipping one would shift all later
// reads.
TEST(DnnModuleManager, LoadsAnOnnxVoiceRecordByRecordAndRunsItsModels) {
    const std::vector<uint8_t> small = ReadTestModel("affine_tanh_4x3x2.onnx");
    VoiceStreamWriter voice;
    voice
        .EmptyCompilerBlock()  // voice-wide compiler
        .EmptyCompilerBlock()
        .ModelSet({small})  // ja_JP unique context model
        .EmptyCompilerBlock()
        .ModelSet({})                                           // no common context model
        .ModelSet({small})                                      // FFNN, without settings
        .ModelSet({ReadTestModel("affine_tanh_201x3x2.onnx")})  // CNN1
        .ModelSet({})                                           // no CNN2
        .EmptyCompilerBlock()
        .ModelSet({small})  // DURNN with its own compiler
        .Bytes({0x5a});
    Configuration settings;
    SetModule(settings, "ja_JP_UNIQUE_CTXNN", "3", "2", "4");
    // 201 is the smallest segment a convolutional model may have, hence the larger test model for
    // CNN1.
    SetModule(settings, "CNN1", "3", "2", "201");
    SetModule(settings, "DURNN", "3", "2", "4");
    // Makes Load read the compiler block in front of the DURNN model set; without it that block
    // would be taken for the model set.
    settings.Set("USE_DURNN_QUESTION", "true");

    UnusedVoiceObjects parts;
    nwsinger2::MemoryStream& stream = voice.Stream();
    nwsinger2::OnnxRuntimeModule module(stream, parts.Format(), parts.Patterns());
    DnnModuleManager manager;
    ASSERT_EQ(manager.Load(settings, module, {1}), StatusCode::Success);
    uint8_t next = 0;
    ASSERT_EQ(stream.Read(&next, 1), 1u);
    EXPECT_EQ(next, 0x5a);  // every record was read, none beyond
    EXPECT_NE(manager.GetModel(DnnModuleKind::UNIQUE_CTXNN, 1), nullptr);
    EXPECT_EQ(manager.GetModel(DnnModuleKind::COMMON_CTXNN, 0), nullptr);
    EXPECT_EQ(manager.GetModel(DnnModuleKind::FFNN, 0), nullptr);
    EXPECT_NE(manager.GetModel(DnnModuleKind::CNN1, 0), nullptr);
    EXPECT_EQ(manager.GetModel(DnnModuleKind::CNN2, 0), nullptr);

    DnnEngine engine;
    engine.Set(manager.GetModel(DnnModuleKind::DURNN, 0));
    // 9 frames of 3 values do not divide evenly into runs of 4 frames (4 + 4 + 1), so the output
    // has to be right for a remainder too.
    const std::vector<float> input = MakeTestInput(9 * 3);
    std::vector<float> output;
    ASSERT_EQ(engine.Run(input, output), StatusCode::Success);
    ExpectAffineTanhOutput(input, output);
    // The manager drops the models before the runtime that made them is unloaded. The engine is
    // still set to the DURNN model and must not run after this.
    manager.Clear();
    module.Unload();
}

// The settings promise 3 outputs where the same model was loaded with 2 above. Without languages
// the FFNN record follows the voice-wide compiler directly, so one compiler block and one model
// set are enough.
TEST(DnnModuleManager, AnOnnxModelOfOtherSizesThanTheSettingsRefusesTheVoice) {
    VoiceStreamWriter voice;
    voice.EmptyCompilerBlock().ModelSet({ReadTestModel("affine_tanh_4x3x2.onnx")});
    Configuration settings;
    SetModule(settings, "FFNN", "3", "3", "4");
    UnusedVoiceObjects parts;
    nwsinger2::OnnxRuntimeModule module(voice.Stream(), parts.Format(), parts.Patterns());
    DnnModuleManager manager;
    EXPECT_EQ(manager.Load(settings, module, {}), StatusCode::IoError);
    EXPECT_EQ(manager.GetModel(DnnModuleKind::FFNN, 0), nullptr);
}
