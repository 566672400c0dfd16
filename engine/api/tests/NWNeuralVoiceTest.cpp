/*
 * Writes tiny voice files into a scratch folder, loads them through the public voice class and
 * checks the codes a caller sees. Each test starts from a writer whose defaults make a loadable
 * voice and spoils or extends single settings before writing. Singers are then set up over no
 * voice and over a loaded one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/api/NWNeuralVoice.h"
#include "engine/api/NWSinger.h"
#include "engine/controller/SingerOptions.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/TinyVoiceWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::TinyVoiceWriter;

namespace {

const std::string kLibraryFolder = CANTELO_TEST_LIBRARY_DIR;

// folder_ has to stay declared before path_, since members are initialised in that order and path_
// asks the folder for its name.
class NWNeuralVoiceTest : public ::testing::Test {
protected:
    // The result is ignored, so a test that wrote no file passes through here too.
    void TearDown() override { std::remove(path_.c_str()); }

    // Every call writes to the same path, so a second voice in one test replaces the first.
    std::string Write(const TinyVoiceWriter& writer) {
        writer.WriteFile(path_);
        return path_;
    }

    nwsinger2::testing::ScratchFolder folder_;
    std::string path_ = folder_.File("nw-tiny-voice.bin");
    TinyVoiceWriter tiny_;
    NWNeuralVoice voice_;
};

}  // namespace

TEST_F(NWNeuralVoiceTest, LoadsTheTinyVoiceAndNamesItsLanguages) {
    tiny_.dnnSettings["LANGUAGE"] = "ja_JP,ko_KR";
    // Two voice sets, to go with the two languages named above.
    tiny_.hmmVoiceSets = {tiny_.hmmVoiceSets[0], tiny_.hmmVoiceSets[0]};
    ASSERT_EQ(voice_.Load(Write(tiny_), {kLibraryFolder}), 0);
    // The old entry must be gone afterwards: the getter replaces the content and does not append.
    std::vector<std::string> languages = {"stale"};
    EXPECT_EQ(voice_.GetLanguages(languages), 0);
    EXPECT_EQ(languages, (std::vector<std::string>{"ja_JP", "ko_KR"}));
}

TEST_F(NWNeuralVoiceTest, AFailedLoadGivesTwoAndAnEmptyVoice) {
    EXPECT_EQ(voice_.Load("", {}), 2);
    tiny_.format = 2;
    EXPECT_EQ(voice_.Load(Write(tiny_), {kLibraryFolder}), 2);
    EXPECT_EQ(voice_.GetVoice().GetLabelType(), 0);
    std::vector<std::string> languages = {"stale"};
    // Asking an empty voice for its languages is no error; it gives 0 and clears the list.
    EXPECT_EQ(voice_.GetLanguages(languages), 0);
    EXPECT_TRUE(languages.empty());
}

// Inside the engine these fail as a number that is none (6) or out of range
// (4), or once as memory running out (3); a caller only learns the file is no voice.
TEST_F(NWNeuralVoiceTest, EveryFailedLoadOfAVoiceFileGivesTwo) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"FRAME_PERIOD", "five"},
        {"SAMPLING_FREQUENCY", "-1"},
        {"STYLE_CONTEXT_DIMENSIONS", "100000"},
        {"SPEAKER_CONTEXT_DIMENSIONS", "1000000000000"},
        {"LANGUAGE", "ja_JP,ja_JP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A fresh writer for each case, so that only one setting is wrong at a time.
        TinyVoiceWriter writer;
        writer.dnnSettings[c.key] = c.value;
        EXPECT_EQ(voice_.Load(Write(writer), {kLibraryFolder}), 2);
        EXPECT_EQ(voice_.GetVoice().GetLabelType(), 0);
    }
}

TEST_F(NWNeuralVoiceTest, ASingerWithoutVoiceIsRefused) {
    NWSinger singer;
    EXPECT_EQ(singer.Initialize(nullptr, nullptr), 5);
}

TEST_F(NWNeuralVoiceTest, ASingerOverALoadedVoiceGetsNoSynthesizerYet) {
    ASSERT_EQ(voice_.Load(Write(tiny_), {kLibraryFolder}), 0);
    NWSinger singer;
    SingerOptions choices;
    choices.SetMlsaType(2);
    // The voice builds no synthesizer yet, which the front end reports as 1.
    EXPECT_EQ(singer.Initialize(&voice_, &choices), 1);
    EXPECT_EQ(singer.Initialize(&voice_, nullptr), 1);
    // After the failed Initialize the singer is still not ready, and setting a frequency gives 6.
    EXPECT_EQ(singer.SetSamplingFrequency(48000), 6);
}
