#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/FuzzSeedFiles.h"
#include "engine/score/LabelAnalyzer.h"
#include "engine/score/LabelTemplates.h"
#include "engine/voice/HmmVoice.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/LabelFixtures.h"

// The seed corpus of the HMM voice fuzz target holds a written voice record
// and the stored form of the voice it loads into.

using namespace nwsinger2;
namespace fixtures = nwsinger2::testing;

TEST(HmmFuzzSeeds, CorpusHoldsWhatTheCodeProduces) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/voice/fuzz/corpus/HmmVoiceFuzz/";
    const std::string record = fixtures::TestVoiceWriter().Build();
    fixtures::ExpectSeedFile(folder + "record", fixtures::WithSelector(0, std::vector<uint8_t>(record.begin(), record.end())));

    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    HmmVoice voice(analyzer);
    MemoryStream stream;
    fixtures::WriteText(stream, record);
    ASSERT_TRUE(voice.Load(stream));
    fixtures::ExpectSeedFile(folder + "stored", fixtures::WithSelector(1, fixtures::FormOf(voice)));
}
