/*
 * Builds voice data in memory and passes it, with a path in the corpus folder, to ExpectSeedFile,
 * so a change in a writer or in the stored form shows up against the seed files. The HMM record
 * and the ONNX voice part also go through the real loaders, which ties those seeds to input the
 * engine accepts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/FuzzSeedFiles.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/HmmVoice.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/LabelFixtures.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

// The seed corpora of the voice fuzz targets hold a written HMM voice record,
// the stored form of the voice it loads into, and DNN voice parts.

using namespace nwsinger2;
namespace fixtures = nwsinger2::testing;

TEST(HmmFuzzSeeds, CorpusHoldsWhatTheCodeProduces) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/voice/fuzz/corpus/HmmVoiceFuzz/";
    const std::string record = fixtures::TestVoiceWriter().Build();
    // Selector 0 goes with the raw record and selector 1, further down, with the stored form, so
    // one fuzz target can take both kinds of seed.
    fixtures::ExpectSeedFile(folder + "record",
                             fixtures::WithSelector(0, std::vector<uint8_t>(record.begin(), record.end())));

    // Declared before the voice built from it, so it is destroyed after it.
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    HmmVoice voice(analyzer);
    MemoryStream stream;
    fixtures::WriteText(stream, record);
    // Stops the test on failure, since the stored form of a half-loaded voice would mean nothing
    // as a seed.
    ASSERT_TRUE(voice.Load(stream));
    fixtures::ExpectSeedFile(folder + "stored", fixtures::WithSelector(1, fixtures::FormOf(voice)));
}

TEST(DnnVoiceFuzzSeeds, CorpusHoldsWhatTheCodeProduces) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/voice/fuzz/corpus/DnnVoiceSettingsFuzz/";
    fixtures::VoiceStreamWriter onnx;
    // The blocks after the settings follow the order DnnVoicePart writes for one language: a
    // compiler block, a compiler block and model set for ja_JP, another such pair, then four model
    // sets. A second language would need one more pair.
    onnx.Settings({{"RUNTIME_TYPE", "onnxruntime"},
                   {"LANGUAGE", "ja_JP"},
                   {"EMOTION_CONTEXT_DIMENSIONS", "2"},
                   {"AVAILABLE_EMOTION_INDICES", "0,1"},
                   {"SPEAKER_CONTEXT_DIMENSIONS", "2"},
                   {"SPEAKER_INDEX", "1"},
                   {"STYLE_CONTEXT_DIMENSIONS", "2"},
                   {"ja_JP_ALPHA", "0.6"},
                   {"TUNE", "0.1,0.2"},
                   {"VOLUME", "1.2"},
                   {"SPEED_RATIO", "1.5"},
                   {"ACOUSTIC_FEATURES", "LF0,MGC,BAP"},
                   {"ACOUSTIC_FEATURE_DIMENSIONS", "1,60,5"},
                   {"MGC_MULTIPLY", "1,1;1,2"},
                   {"NUM_STATES", "3"},
                   {"DUR_MODIFICATION", "[0-2][MEAN][MULTIPLY]:*-a+*,1.2"},
                   {"PDUR_MODIFICATION", "[-][VARIANCE][CEIL]:*,4"}})
        .EmptyCompilerBlock()
        .EmptyCompilerBlock()
        .ModelSet({})
        .EmptyCompilerBlock()
        .ModelSet({})
        .ModelSet({})
        .ModelSet({})
        .ModelSet({})
        .ModelSet({});
    fixtures::ExpectSeedFile(folder + "onnx_settings", onnx.Stream().GetBytes());
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    DnnVoice voice(analyzer);
    // Stream() rewinds before it returns, so loading starts at the settings record.
    EXPECT_EQ(voice.Load(onnx.Stream(), {}), StatusCode::Success);
    fixtures::VoiceStreamWriter library;
    // A runtime other than onnxruntime has just one compiler block after its settings. This part
    // is only compared, not loaded, so voice.so need not exist.
    library.Settings({{"RUNTIME_TYPE", "dynamic_library"}, {"LIBRARY_NAME", "voice.so"}}).EmptyCompilerBlock();
    fixtures::ExpectSeedFile(folder + "library_settings", library.Stream().GetBytes());
}
