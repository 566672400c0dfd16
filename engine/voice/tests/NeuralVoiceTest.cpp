/*
 * Loads complete voices from bytes or a file and checks what each part gives back: the header, the
 * DNN settings, the HMM voice sets and an optional vocoder at the end. A TinyVoiceWriter holds
 * these parts as fields, so a test changes a field and loads the bytes built from it. Several
 * loads go into the same voice_, and a failure in a late part must also undo the parts already
 * read. Further tests call ReadHeader() or small helpers directly, and the seed tests tie the
 * writer's bytes to the files of the fuzz corpus.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StatusCode.h"
#include "engine/core/tests/FuzzSeedFiles.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/InputStreamConnector.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/TinyVoice.h"
#include "engine/voice/tests/TinyVoiceWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::TinyVoice;
using nwsinger2::testing::TinyVoiceWriter;

namespace {

const std::string kVoiceLibraryFolder = CANTELO_TEST_LIBRARY_DIR;

// Looks at something from each part of the voice, so a load that fails in the vocoder is caught if
// it leaves the header, the voice sets or the DNN part behind.
void ExpectEmpty(const NeuralVoice& voice) {
    EXPECT_EQ(voice.GetLabelType(), 0);
    EXPECT_EQ(voice.GetMajorVersion(), 0u);
    EXPECT_EQ(voice.GetMinorVersion(), 0u);
    EXPECT_EQ(voice.GetFormat(), 0);
    EXPECT_EQ(voice.GetHmmVoiceSetManager().GetModuleCount(), 0u);
    EXPECT_EQ(voice.GetNeuralVocoder().GetType(), 0);
    EXPECT_TRUE(voice.GetDnnVoice().GetLanguageIds().empty());
    EXPECT_EQ(voice.GetDnnVoice().GetModuleManager().GetModel(DnnModuleKind::FFNN, 0), nullptr);
}

TinyVoiceWriter::Settings LibraryVocoder() {
    return TinyVoiceWriter::VocoderSettings("dynamic_library");
}

class NeuralVoiceTest : public ::testing::Test {
protected:
    // The stream reads from the caller's bytes, which have to live until the load returns. In the
    // overload below, the temporary from Bytes() lasts exactly that long.
    StatusCode Load(const std::vector<uint8_t>& bytes) {
        ConstMemoryStream stream(bytes.data(), bytes.size());
        return voice_.Load(stream, {kVoiceLibraryFolder});
    }
    StatusCode Load(const TinyVoiceWriter& writer) { return Load(writer.Bytes()); }

    TinyVoiceWriter tiny_;
    NeuralVoice voice_;
};

}  // namespace

TEST_F(NeuralVoiceTest, ANewVoiceIsEmpty) {
    ExpectEmpty(voice_);
}

TEST_F(NeuralVoiceTest, TheTinyVoiceLoads) {
    ASSERT_EQ(Load(tiny_), StatusCode::Success);
    EXPECT_EQ(voice_.GetMajorVersion(), 2u);
    EXPECT_EQ(voice_.GetMinorVersion(), 1u);
    EXPECT_EQ(voice_.GetLabelType(), NeuralVoice::kSinger);
    EXPECT_EQ(voice_.GetDnnVoice().GetSamplingFrequency(), 48000u);
    EXPECT_EQ(voice_.GetDnnVoice().GetFramePeriod(), 240u);
    ASSERT_EQ(voice_.GetHmmVoiceSetManager().GetModuleCount(), 1u);
    const auto* module = voice_.GetHmmVoiceSetManager().GetModule(0);
    EXPECT_EQ(module->GetLanguageId(), 0);
    EXPECT_EQ(module->GetVoiceSet().GetVoiceCount(), 1u);
    EXPECT_EQ(voice_.GetNeuralVocoder().GetType(), 0);
    // Starts with a stray entry to show that GetLanguages() replaces the contents and does not
    // append to them.
    std::vector<int32_t> languages = {9};
    voice_.GetLanguages(languages);
    EXPECT_TRUE(languages.empty());
    // The template's texts around and between its contexts.
    EXPECT_EQ(voice_.GetLabelAnalyzer().GetDelimiterCount(), kSingerContextCount + 1);
}

// The header is two 32-bit version numbers, a format byte from major version 2 on, and the label
// format byte. Label formats 0, 1, 2 and 5 are known; the others tried here are refused and leave
// the label type at 0.
TEST_F(NeuralVoiceTest, TheHeaderSelectsTheLabelTypeOrFails) {
    struct Case {
        uint32_t major;
        uint8_t format;
        uint8_t labelFormat;
        StatusCode status;
        int32_t labelType;
    };
    const Case cases[] = {
        {1, 0, 0, StatusCode::Success, NeuralVoice::kSinger},
        {2, 0, 0, StatusCode::Success, NeuralVoice::kSinger},
        {2, 1, 0, StatusCode::Success, NeuralVoice::kSinger},
        {3, 0, 5, StatusCode::Success, NeuralVoice::kSinger2},
        {2, 0, 1, StatusCode::Success, NeuralVoice::kTalker},
        {2, 0, 2, StatusCode::Success, NeuralVoice::kJapaneseTalker},
        {2, 0, 3, StatusCode::IoError, 0},
        {2, 0, 4, StatusCode::IoError, 0},
        {2, 0, 6, StatusCode::IoError, 0},
        {2, 0, 255, StatusCode::IoError, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + " " + std::to_string(c.format) + " " + std::to_string(c.labelFormat));
        MemoryStream header;
        header << c.major << uint32_t{7};
        // For version 1 the label format follows the minor version directly; writing the format
        // byte there would shift the fields after it.
        if (c.major >= 2) header << c.format;
        // The last byte belongs to no field. If it can still be read after the header, the reader
        // stopped in the right place.
        header << c.labelFormat << uint8_t{0xAB};
        header.ResetReadPosition();
        NeuralVoice voice;
        EXPECT_EQ(voice.ReadHeader(header), c.status);
        EXPECT_EQ(voice.GetLabelType(), c.labelType);
        // A refused header promises nothing about the read position, so the marker byte is checked
        // after successes alone.
        if (c.status != StatusCode::Success) continue;
        EXPECT_EQ(voice.GetMajorVersion(), c.major);
        EXPECT_EQ(voice.GetMinorVersion(), 7u);
        EXPECT_EQ(voice.GetFormat(), c.format);
        uint8_t next = 0;
        header >> next;
        EXPECT_EQ(next, 0xAB) << "the header reads no further than its own fields";
    }
}

TEST_F(NeuralVoiceTest, TemplatesFollowTheLabelFormat) {
    // Label format and number of contexts. The two singer formats share one count. A template has
    // a text before, between and after its contexts, so 118 contexts give 119 delimiters and 53
    // give 54.
    const std::pair<uint8_t, uint64_t> formats[] = {{0, 118}, {5, 118}, {1, 53}, {2, 144}};
    for (const auto& [labelFormat, contexts] : formats) {
        MemoryStream header;
        header << uint32_t{2} << uint32_t{0} << uint8_t{0} << labelFormat;
        header.ResetReadPosition();
        NeuralVoice voice;
        ASSERT_EQ(voice.ReadHeader(header), StatusCode::Success);
        EXPECT_EQ(voice.GetLabelAnalyzer().GetDelimiterCount(), contexts + 1) << int{labelFormat};
    }
}

// The bytes end where the format byte should be. ReadHeader() keeps the versions it has read and
// does not clean up after itself; emptying the voice after a failure is the work of Load().
TEST_F(NeuralVoiceTest, AShortHeaderFailsAndKeepsWhatWasRead) {
    MemoryStream header;
    header << uint32_t{2} << uint32_t{3};
    header.ResetReadPosition();
    EXPECT_EQ(voice_.ReadHeader(header), StatusCode::IoError);
    EXPECT_EQ(voice_.GetMajorVersion(), 2u);
    EXPECT_EQ(voice_.GetMinorVersion(), 3u);
    EXPECT_EQ(voice_.GetLabelType(), 0);
}

// A reader that expected a format byte in version 1 would take the 5 for it and then read the
// label format from the next part.
TEST_F(NeuralVoiceTest, VersionOneHasNoFormatByte) {
    tiny_.majorVersion = 1;
    tiny_.labelFormat = 5;
    ASSERT_EQ(Load(tiny_), StatusCode::Success);
    EXPECT_EQ(voice_.GetLabelType(), NeuralVoice::kSinger2);
}

// Each case makes one thing wrong in an otherwise loadable voice, going from the header through
// the DNN and HMM parts to the vocoder. The cases are lambdas without captures, as the field is a
// plain function pointer.
TEST_F(NeuralVoiceTest, FailuresLeaveAnEmptyVoice) {
    struct Case {
        const char* what;
        void (*change)(TinyVoiceWriter&);
    };
    const Case cases[] = {
        {"format byte 2", [](TinyVoiceWriter& w) { w.format = 2; }},
        {"label format 3", [](TinyVoiceWriter& w) { w.labelFormat = 3; }},
        {"DNN part refused", [](TinyVoiceWriter& w) { w.dnnSettings["RUNTIME_TYPE"] = "tensorflow"; }},
        {"HMM voice broken", [](TinyVoiceWriter& w) { w.hmmVoiceSets = {{"[GLOBAL]\nnothing\n"}}; }},
        {"duration codes do not fit three voices",
         [](TinyVoiceWriter& w) {
             w.dnnSettings["STYLE_CONTEXT_DIMENSIONS"] = "2";
             w.dnnSettings["DUR_STYLE_CODE"] = "1;2";
             w.dnnSettings["USE_STYLE_FOR_DUR"] = "true";
             // Two codes of two weights each, while the voice set below holds three voices: a code
             // needs one weight per voice.
             w.dnnSettings["HMM_DUR_CODE"] = "1,0;0,1";
             const std::string voice = nwsinger2::testing::TestVoiceWriter().Build();
             w.hmmVoiceSets = {{voice, voice, voice}};
         }},
        {"one byte of vocoder", [](TinyVoiceWriter& w) { w.vocoderPart = {1}; }},
        {"vocoder gamma differs",
         [](TinyVoiceWriter& w) {
             auto settings = LibraryVocoder();
             // The gamma must equal the one of the voice itself, so a vocoder that is valid on its
             // own is still refused here.
             settings["GAMMA"] = "3";
             w.vocoderPart = TinyVoiceWriter::VocoderPart(settings, {}, false);
         }},
        {"vocoder feature missing from the voice",
         [](TinyVoiceWriter& w) {
             auto settings = LibraryVocoder();
             settings["ACOUSTIC_FEATURES"] = "MGC";
             settings["ACOUSTIC_FEATURE_DIMENSIONS"] = "5";
             w.vocoderPart = TinyVoiceWriter::VocoderPart(settings, {}, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refills voice_ before each failure; an already empty voice would pass the check below
        // without having been cleared.
        ASSERT_EQ(Load(tiny_), StatusCode::Success);
        TinyVoiceWriter writer;
        c.change(writer);
        EXPECT_EQ(Load(writer), StatusCode::IoError);
        ExpectEmpty(voice_);
    }
}

// The fitting counterpart of the three-voice failure above: two styles with a code each, and two
// weights in a code for the two voices.
TEST_F(NeuralVoiceTest, DurationCodesFitTheVoiceSet) {
    tiny_.dnnSettings["STYLE_CONTEXT_DIMENSIONS"] = "2";
    tiny_.dnnSettings["DUR_STYLE_CODE"] = "1;2";
    tiny_.dnnSettings["USE_STYLE_FOR_DUR"] = "true";
    tiny_.dnnSettings["HMM_DUR_CODE"] = "1,0;0,1";
    const std::string voice = nwsinger2::testing::TestVoiceWriter().Build();
    tiny_.hmmVoiceSets = {{voice, voice}};
    ASSERT_EQ(Load(tiny_), StatusCode::Success);
    const auto* module = voice_.GetHmmVoiceSetManager().GetModule(0);
    EXPECT_EQ(module->GetDurationCodes(), (HmmVoiceSetManager::Vectors{{1, 0}, {0, 1}}));
    // One voice takes codes of any length.
    tiny_.hmmVoiceSets = {{voice}};
    EXPECT_EQ(Load(tiny_), StatusCode::Success);
}

// The expected numbers are those of the voice built by MakeEcho(), so a change to its settings or
// feature sizes has to be followed here.
TEST_F(NeuralVoiceTest, TheEchoVoiceLoadsWithItsCodes) {
    ASSERT_EQ(Load(TinyVoice::MakeEcho(CANTELO_TEST_MODEL_DIR)), StatusCode::Success);
    const DnnVoice& dnn = voice_.GetDnnVoice();
    EXPECT_EQ(dnn.GetNumStyleCodes(), 3u);
    EXPECT_EQ(dnn.GetNumEmotionCodes(), 2u);
    EXPECT_EQ(dnn.GetLanguageSettings(1).speakerCode, (std::vector<double>{0.25, 0.75, 0.0}));
    EXPECT_EQ(dnn.GetFeatureRange("ECHO1"), (std::pair<uint64_t, uint64_t>{7, 28}));
    EXPECT_EQ(dnn.GetFeatureRange("ECHO2"), (std::pair<uint64_t, uint64_t>{63, 84}));
}

// Voice sets are matched to the languages by position: the first set goes to en_US, which has id
// 2, and the second, with two voices, to ja_JP, which has id 1.
TEST_F(NeuralVoiceTest, OneVoiceSetPerLanguageInFileOrder) {
    tiny_.dnnSettings["LANGUAGE"] = "en_US,ja_JP";
    // Two weights suit the set with two voices, and a set with a single voice accepts any length,
    // so one setting serves both languages.
    tiny_.dnnSettings["HMM_DUR_CODE"] = "0.5,0.5";
    const std::string voice = nwsinger2::testing::TestVoiceWriter().Build();
    tiny_.hmmVoiceSets = {{voice}, {voice, voice}};
    ASSERT_EQ(Load(tiny_), StatusCode::Success);
    std::vector<int32_t> languages;
    voice_.GetLanguages(languages);
    EXPECT_EQ(languages, (std::vector<int32_t>{2, 1}));
    const HmmVoiceSetManager& sets = voice_.GetHmmVoiceSetManager();
    ASSERT_EQ(sets.GetModuleCount(), 2u);
    // FindModule() looks up by language id and GetModule() by position, so id 2 is found at
    // position 0. Both return null for something that does not exist.
    EXPECT_EQ(sets.FindModule(1)->GetVoiceSet().GetVoiceCount(), 2u);
    EXPECT_EQ(sets.FindModule(2), sets.GetModule(0));
    EXPECT_EQ(sets.FindModule(3), nullptr);
    EXPECT_EQ(sets.GetModule(2), nullptr);

    // Two languages are still named but one set is left, so the second language has nothing to
    // read.
    tiny_.hmmVoiceSets = {{voice}};
    EXPECT_EQ(Load(tiny_), StatusCode::IoError) << "a language without its voice set";
}

TEST_F(NeuralVoiceTest, AVocoderAfterTheVoiceSetsIsLoadedWhenCompatible) {
    tiny_.vocoderPart = TinyVoiceWriter::VocoderPart(LibraryVocoder(), {}, false);
    ASSERT_EQ(Load(tiny_), StatusCode::Success);
    EXPECT_EQ(voice_.GetNeuralVocoder().GetType(), 1);

    // A vocoder that says it has none keeps the voice without one.
    auto none = LibraryVocoder();
    // The low byte of 256 is zero, so the type becomes 0. The load succeeds although the rest of
    // the record describes a complete library vocoder.
    none["NEURAL_VOCODER_TYPE"] = "256";
    tiny_.vocoderPart = TinyVoiceWriter::VocoderPart(none, {}, false);
    ASSERT_EQ(Load(tiny_), StatusCode::Success);
    EXPECT_EQ(voice_.GetNeuralVocoder().GetType(), 0);
}

// Loading this record into a NeuralVocoder alone throws std::out_of_range. The voice turns the
// exception into a status of its own, different from IoError, and is emptied as with other
// failures.
TEST_F(NeuralVoiceTest, ANegativeVocoderCountFailsTheLoadAndLeavesAnEmptyVoice) {
    ASSERT_EQ(Load(tiny_), StatusCode::Success);
    auto settings = LibraryVocoder();
    settings["SEGMENT_LENGTH"] = "-1";
    tiny_.vocoderPart = TinyVoiceWriter::VocoderPart(settings, {}, false);
    EXPECT_EQ(Load(tiny_), StatusCode::OutOfRangeError);
    ExpectEmpty(voice_);
}

// Both ends of the vocoder's range have to lie inside the voice's: 0.49 is below the lower limit
// of 0.50 although 0.59 fits, and 0.61 is above the upper limit of 0.60 although 0.51 fits.
TEST_F(NeuralVoiceTest, TheVocoderAlphaRangeMustLieWithinTheVoices) {
    struct Case {
        const char* minAlpha;
        const char* maxAlpha;
        StatusCode status;
    };
    // The voice's alpha 0.55 gives the range 0.55 - 0.05 to 0.55 + 0.05.
    const Case cases[] = {
        {"0.51", "0.59", StatusCode::Success},
        {"0.52", "0.58", StatusCode::Success},
        {"0.49", "0.59", StatusCode::IoError},
        {"0.51", "0.61", StatusCode::IoError},
    };
    tiny_.dnnSettings["ALPHA"] = "0.55";
    for (const Case& c : cases) {
        auto settings = LibraryVocoder();
        settings["MIN_ALPHA"] = c.minAlpha;
        settings["MAX_ALPHA"] = c.maxAlpha;
        tiny_.vocoderPart = TinyVoiceWriter::VocoderPart(settings, {}, false);
        EXPECT_EQ(Load(tiny_), c.status) << c.minAlpha << " " << c.maxAlpha;
    }
}

// The overload that takes a path reports an empty or unknown path as IoError and does not throw.
// The file written afterwards shows that a failed attempt does not spoil the next load.
TEST_F(NeuralVoiceTest, MissingOrUnreadableFilesGiveStatusTwo) {
    EXPECT_EQ(voice_.Load("", {}), StatusCode::IoError);
    EXPECT_EQ(voice_.Load(::testing::TempDir() + "no-such-voice.bin", {}), StatusCode::IoError);
    ExpectEmpty(voice_);
    const nwsinger2::testing::ScratchFolder folder;
    const std::string path = folder.File("tiny-voice.bin");
    tiny_.WriteFile(path);
    EXPECT_EQ(voice_.Load(path, {kVoiceLibraryFolder}), StatusCode::Success);
    EXPECT_EQ(voice_.GetLabelType(), NeuralVoice::kSinger);
    std::remove(path.c_str());
}

// Cuts three voices at sixteenths of their length, from 0 to 15/16, so the whole voice is never
// among them. A voice may end without a vocoder, so a cut exactly at the end of the voice sets
// would load; keep that in mind when the writer's sizes change.
TEST_F(NeuralVoiceTest, AVoiceCutShortAnywhereFailsCleanly) {
    TinyVoiceWriter withVocoder;
    withVocoder.vocoderPart = TinyVoiceWriter::VocoderPart(LibraryVocoder(), {}, false);
    const TinyVoiceWriter writers[] = {
        TinyVoiceWriter(), withVocoder,
        TinyVoice::Make(CANTELO_TEST_MODEL_DIR, TinyVoice::Runtime::kOnnx, TinyVoice::Vocoder::kOnnx)};
    for (const TinyVoiceWriter& writer : writers) {
        const std::vector<uint8_t> bytes = writer.Bytes();
        for (size_t sixteenth = 0; sixteenth < 16; ++sixteenth) {
            const size_t length = bytes.size() * sixteenth / 16;
            SCOPED_TRACE(std::to_string(length) + " of " + std::to_string(bytes.size()));
            // Copies just the bytes before the cut, so a read beyond it would leave the buffer and
            // not find the rest of the voice.
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            const StatusCode status = Load(cut);
            // Asks for no particular error, since the status may depend on where the cut falls.
            EXPECT_NE(status, StatusCode::Success);
            ExpectEmpty(voice_);
        }
    }
}

// Adds the dimension of the plain name and those of the name followed by 0, 1, 2 and so on until a
// number is missing. The first line gives 40 + 20 = 60. The second gives 40 + 2 = 42, because MGC1
// is absent and MGC2 is therefore not reached. A repeated name counts once, with its first
// dimension, and an unknown one gives 0.
TEST(FeatureDimensionTest, NumberedFeaturesAddUpToTheFirstGap) {
    EXPECT_EQ(NeuralVoice::GetFeatureDimension("MGC", {"LF0", "MGC0", "MGC1"}, {1, 40, 20}), 60u);
    EXPECT_EQ(NeuralVoice::GetFeatureDimension("MGC", {"MGC", "MGC0", "MGC2"}, {40, 2, 3}), 42u);
    EXPECT_EQ(NeuralVoice::GetFeatureDimension("BAP", {"LF0", "BAP", "BAP"}, {1, 5, 9}), 5u);
    EXPECT_EQ(NeuralVoice::GetFeatureDimension("BAP", {"LF0"}, {1}), 0u);
}

// One Read() never joins two sources, so asking for 8 bytes yields 2 and then 3, and a short read
// does not mean the end. The empty source in the middle is skipped; returning 0 for it would make
// a caller stop before the last source.
TEST(InputStreamConnectorTest, ReadsTheSourcesInOrderWithoutSpanningThem) {
    const uint8_t first[] = {1, 2};
    const uint8_t second[] = {3, 4, 5};
    ConstMemoryStream a(first, sizeof(first));
    ConstMemoryStream empty(first, 0);
    ConstMemoryStream b(second, sizeof(second));
    InputStreamConnector connector({&a, &empty, &b});
    uint8_t buffer[8] = {};
    EXPECT_EQ(connector.Read(buffer, 8), 2u);
    EXPECT_EQ(connector.Read(buffer, 8), 3u);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(connector.Read(buffer, 8), 0u);
}

// Ties the corpus files to what the writer builds now, so a change to the writer's format or
// defaults shows up here as a difference from the stored seeds.
TEST(NeuralVoiceFuzzSeeds, CorpusHoldsTheTinyVoices) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/voice/fuzz/corpus/NeuralVoiceLoadFuzz/";
    TinyVoiceWriter plain;
    TinyVoiceWriter languages;
    languages.dnnSettings["LANGUAGE"] = "ja_JP,en_US";
    // Two languages need two voice sets; the same one is used for both.
    languages.hmmVoiceSets = {plain.hmmVoiceSets[0], plain.hmmVoiceSets[0]};
    // The vocoder's library is never found by the fuzz target, which gives
    // no folder; its settings are still read up to there.
    TinyVoiceWriter vocoder;
    vocoder.vocoderPart = TinyVoiceWriter::VocoderPart(LibraryVocoder(), {}, false);
    nwsinger2::testing::ExpectSeedFile(folder + "tiny", plain.Bytes());
    nwsinger2::testing::ExpectSeedFile(folder + "two_languages", languages.Bytes());
    nwsinger2::testing::ExpectSeedFile(folder + "library_vocoder", vocoder.Bytes());
    // The whole tiny voice with its models and its ONNX vocoder.
    TinyVoiceWriter full =
        TinyVoice::Make(CANTELO_TEST_MODEL_DIR, TinyVoice::Runtime::kOnnx, TinyVoice::Vocoder::kOnnx);
    nwsinger2::testing::ExpectSeedFile(folder + "tiny_with_models", full.Bytes());
    // The voice with the library vocoder is left out, since without a folder its library cannot be
    // found and the load would fail. The ONNX vocoder in the full voice needs no folder.
    for (const TinyVoiceWriter* writer : {&plain, &languages, &full}) {
        const std::vector<uint8_t> bytes = writer->Bytes();
        ConstMemoryStream stream(bytes.data(), bytes.size());
        NeuralVoice voice;
        EXPECT_EQ(voice.Load(stream, {}), StatusCode::Success);
    }
}

// A few bytes of settings once built tables of gigabytes or redid one
// language's work per entry of a long list; each is now refused at once and
// kept as a seed of the voice fuzz target.
TEST_F(NeuralVoiceTest, SettingsThatAskForHugeTablesOrRepeatedWorkAreRefused) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/voice/fuzz/corpus/NeuralVoiceLoadFuzz/";
    // The loops append to a first entry, giving 1000 languages and 5000 indices, all the same.
    std::string repeatedLanguage = "ja_JP";
    for (int entry = 1; entry < 1000; ++entry) repeatedLanguage += ",ja_JP";
    std::string sameIndex = "0";
    for (int entry = 1; entry < 5000; ++entry) sameIndex += ",0";
    // An identity table for 100000 styles would hold 10^10 numbers, 80 GB as doubles, and 5000
    // emotion codes of width 100000 would take 4 GB. The limits must therefore be checked on the
    // settings, before anything is allocated.
    const struct {
        const char* seed;
        TinyVoiceWriter::Settings settings;
    } cases[] = {
        {"style_identity_of_width_100000", {{"STYLE_CONTEXT_DIMENSIONS", "100000"}}},
        {"speaker_code_of_width_10e12", {{"SPEAKER_CONTEXT_DIMENSIONS", "1000000000000"}}},
        {"emotion_index_5000_times_at_width_100000",
         {{"EMOTION_CONTEXT_DIMENSIONS", "100000"}, {"AVAILABLE_EMOTION_INDICES", sameIndex}}},
        {"one_language_1000_times", {{"LANGUAGE", repeatedLanguage}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        TinyVoiceWriter writer;
        for (const auto& [key, value] : c.settings) writer.dnnSettings[key] = value;
        nwsinger2::testing::ExpectSeedFile(folder + c.seed, writer.Bytes());
        EXPECT_EQ(Load(writer), StatusCode::IoError);
        ExpectEmpty(voice_);
    }
    // The widest tables still allowed load.
    TinyVoiceWriter widest;
    widest.dnnSettings["STYLE_CONTEXT_DIMENSIONS"] = "512";
    widest.dnnSettings["SPEAKER_CONTEXT_DIMENSIONS"] = "4096";
    ASSERT_EQ(Load(widest), StatusCode::Success);
    // With no style codes given, there is one code for each of the 512 styles. Both widths are at
    // the limit, so lowering a limit breaks the load above.
    EXPECT_EQ(voice_.GetDnnVoice().GetLanguageSettings(0).styleCodes.size(), 512u);
    EXPECT_EQ(voice_.GetDnnVoice().GetLanguageSettings(0).speakerCode.size(), 4096u);
}
