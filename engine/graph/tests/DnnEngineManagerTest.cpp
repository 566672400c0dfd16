/*
 * Checks which engines a manager builds from a loaded voice, how they are looked up by model kind
 * and language, and what happens when a model is absent. Each test writes settings and model
 * records to a stream, loads a voice from it, asserts that loading succeeded and then initialises
 * a manager with that voice. Status code 0 means success and 5 is the refusal these tests expect.
 * Engine counts are compared exactly, so an extra engine fails a test just as a missing one does.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/graph/DnnEngineManager.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnModuleManager.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/tests/TinyVoice.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The tiny voice's DNN part, with its real models.
struct TinyDnnVoice {
    // A dropped model's settings are left out, and the label contexts it
    // gave are counted as phoneme contexts, so the FFNN input stays as wide.
    explicit TinyDnnVoice(TinyVoice::Runtime runtime, const std::string& droppedModel = {}, uint64_t droppedWidth = 0) {
        std::map<std::string, std::string> settings = TinyVoice::DnnSettings(runtime);
        if (!droppedModel.empty()) {
            // Erasing from a map invalidates the erased iterator, so the loop continues from the
            // one erase returns and steps forward itself only for kept entries. A match at
            // position 0 means the key starts with the model's name: dropping COMMON_CTXNN leaves
            // ja_JP_UNIQUE_CTXNN keys in place.
            for (auto entry = settings.begin(); entry != settings.end();) {
                entry = entry->first.rfind(droppedModel, 0) == 0 ? settings.erase(entry) : std::next(entry);
            }
            settings["PHONEME_CONTEXT_DIMENSIONS"] = std::to_string(droppedWidth);
        }
        VoiceStreamWriter writer;
        // The records depend on the runtime alone, so dropping a model changes the settings but
        // not the records written.
        writer.Settings(settings).Bytes(TinyVoice::DnnRecords(CANTELO_TEST_MODEL_DIR, runtime));
        status = voice.Load(writer.Stream(), {CANTELO_TEST_LIBRARY_DIR});
    }

    // Declared before the voice, which is constructed from it.
    LabelAnalyzer analyzer{kSingerLabelTemplate};
    DnnVoice voice{analyzer};
    StatusCode status;
};

constexpr int32_t kJapanese = 1;

}  // namespace

TEST(DnnEngineManager, AVoiceWithLanguagesGetsContextEnginesThenTheAcousticOnes) {
    TinyDnnVoice tiny(TinyVoice::Runtime::kOnnx);
    ASSERT_EQ(tiny.status.GetCode(), 0);
    DnnEngineManager engines;
    ASSERT_EQ(engines.Initialize(tiny.voice).GetCode(), 0);
    // One engine each for the common context, the Japanese context, FFNN, CNN1 and CNN2.
    EXPECT_EQ(engines.GetEngineCount(), 5u);
    const DnnModuleManager& models = tiny.voice.GetModuleManager();
    for (const DnnModuleKind kind :
         {DnnModuleKind::COMMON_CTXNN, DnnModuleKind::FFNN, DnnModuleKind::CNN1, DnnModuleKind::CNN2}) {
        ASSERT_NE(engines.FindEngine(kind, 0), nullptr);
        EXPECT_EQ(engines.FindEngine(kind, 0)->GetModel(), models.GetModel(kind, 0));
    }
    ASSERT_NE(engines.FindEngine(DnnModuleKind::UNIQUE_CTXNN, kJapanese), nullptr);
    EXPECT_EQ(engines.FindEngine(DnnModuleKind::UNIQUE_CTXNN, kJapanese)->GetModel(),
              models.GetModel(DnnModuleKind::UNIQUE_CTXNN, kJapanese));
    // Another language falls back to language 0, which has no context engine.
    EXPECT_EQ(engines.FindEngine(DnnModuleKind::FFNN, 3), engines.FindEngine(DnnModuleKind::FFNN, 0));
    // The fallback looks under language 0, where this kind has no engine, so the result is null
    // and not the Japanese engine.
    EXPECT_EQ(engines.FindEngine(DnnModuleKind::UNIQUE_CTXNN, 3), nullptr);
    // The duration model runs in the timing generator's own engine.
    EXPECT_EQ(engines.FindEngine(DnnModuleKind::DURNN, 0), nullptr);

    // A second engine for the same kind and language is refused and the count stays at 5. The
    // duration model can be added explicitly, which shows that Initialize left it out by choice
    // and not because the voice lacks it.
    EXPECT_EQ(engines.AddEngine(tiny.voice, DnnModuleKind::FFNN, 0).GetCode(), 5);
    EXPECT_EQ(engines.GetEngineCount(), 5u);
    EXPECT_EQ(engines.AddEngine(tiny.voice, DnnModuleKind::DURNN, 0).GetCode(), 0);
    EXPECT_EQ(engines.GetEngineCount(), 6u);
    engines.Clear();
    EXPECT_EQ(engines.GetEngineCount(), 0u);
    EXPECT_EQ(engines.FindEngine(DnnModuleKind::FFNN, 0), nullptr);
}

TEST(DnnEngineManager, AVoiceWithoutLanguagesStartsWithTheStateModel) {
    TinyDnnVoice tiny(TinyVoice::Runtime::kModelLibrary);
    ASSERT_EQ(tiny.status.GetCode(), 0);
    DnnEngineManager engines;
    ASSERT_EQ(engines.Initialize(tiny.voice).GetCode(), 0);
    // Two fewer than the five of the voice with languages.
    EXPECT_EQ(engines.GetEngineCount(), 3u);
    EXPECT_NE(engines.FindEngine(DnnModuleKind::CNN2, 0), nullptr);
}

TEST(DnnEngineManager, TheCommonContextModelIsOptional) {
    TinyDnnVoice tiny(TinyVoice::Runtime::kOnnx, "COMMON_CTXNN", TinyVoice::kCommonOutputs);
    ASSERT_EQ(tiny.status.GetCode(), 0);
    // Proves the model really is absent; otherwise the count below would say nothing about it
    // being optional.
    ASSERT_EQ(tiny.voice.GetModuleManager().FindModel(DnnModuleKind::COMMON_CTXNN, 0), nullptr);
    DnnEngineManager engines;
    ASSERT_EQ(engines.Initialize(tiny.voice).GetCode(), 0);
    EXPECT_EQ(engines.GetEngineCount(), 4u);
    EXPECT_NE(engines.FindEngine(DnnModuleKind::CNN2, 0), nullptr);
}

TEST(DnnEngineManager, TheFirstMissingModelEndsTheEngines) {
    TinyDnnVoice tiny(TinyVoice::Runtime::kOnnx, "ja_JP_UNIQUE_CTXNN", TinyVoice::kUniqueOutputs);
    ASSERT_EQ(tiny.status.GetCode(), 0);
    DnnEngineManager engines;
    // The voice itself loads, and the failure comes only when engines are built. The common
    // context model is still there, yet the count is 0: a failed Initialize leaves no partial set
    // behind.
    EXPECT_EQ(engines.Initialize(tiny.voice).GetCode(), 5);
    EXPECT_EQ(engines.GetEngineCount(), 0u);
}
