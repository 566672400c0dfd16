/*
 * Checks how textual options become a typed synthesis record: the defaults, the spellings that are
 * accepted or refused, number conversion and label delimiters. Most tests share a fixture whose
 * Read builds a Configuration from key and value pairs, on request on top of the singer's
 * defaults, and parses it into the fixture's record. Three outcomes are kept apart: true for
 * accepted options, false for a refused value, and a standard exception for text that is no
 * number. The last two tests do without the record and check the typed getters and the helpers
 * that write the pipeline and MLSA type options.
 */
#include "engine/synthesizer/SynthesisConfiguration.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/controller/SynthesisOptionDefaults.h"
#include "engine/core/Configuration.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// The singer defaults go in first, so an entry in options with the same key replaces the default.
// The real time rows further down rely on this order to set single prefetching times back to 0.
Configuration Make(const Options& options, bool singerDefaults = false) {
    Configuration configuration;
    if (singerDefaults) SetSingerDefaultOptions(configuration);
    for (const auto& [key, value] : options) configuration.Set(key, value);
    return configuration;
}

// GoogleTest builds a new fixture for each test, so no values carry over from one test to another.
// Within one test, however, repeated Read calls write to the same record_.
class SynthesisOptions : public ::testing::Test {
protected:
    // Returns the answer of FromConfiguration and lets its exceptions through. The trailing 2 is
    // the label kind, which the first test finds again in labelKind.
    bool Read(const Options& options, bool singerDefaults = false) {
        return record_.FromConfiguration(Make(options, singerDefaults), analyzer_, 2);
    }

    // Delimiter options are resolved through this analyzer, so the index expected for the current
    // phoneme depends on the template chosen here.
    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    SynthesisConfiguration record_;
};

}  // namespace

// Pins the value of each listed field when its key is missing. Two defaults lie far outside
// working values: -1e10 for the duration variance and the largest double for the minimum package
// length.
TEST_F(SynthesisOptions, EmptyConfigurationGivesEveryDefault) {
    ASSERT_TRUE(Read({}));
    const SynthesisConfiguration& r = record_;
    EXPECT_EQ(r.labelKind, 2);
    EXPECT_EQ(r.numThreads, 0u);
    EXPECT_FALSE(r.forcedPhonemeParameters);
    EXPECT_FALSE(r.forcedFrameParameters);
    EXPECT_EQ(r.parameterPrefetchingTime, 0.0);
    EXPECT_EQ(r.vocoderPrefetchingTime, 0.0);
    EXPECT_EQ(r.maxDurationRate, 0.0);
    EXPECT_EQ(r.maxDurationVariance, -1e10);
    EXPECT_TRUE(r.parameterModification);
    EXPECT_EQ(r.randomAlgorithm, RandomAlgorithm::Gaussian);
    EXPECT_EQ(r.excitationType, ExcitationType::Mixed);
    EXPECT_EQ(r.fadeOutFrames, 0u);
    EXPECT_FALSE(r.realtimeSpeedControl);
    EXPECT_FALSE(r.longPhonemeSmoothing);
    EXPECT_EQ(r.longPhonemeSmoothingNumFrames, 20u);
    EXPECT_EQ(r.mlpgType, MlpgType::Fixed);
    EXPECT_EQ(r.mlpgFixedBlockSizeForMsdStream, 1200u);
    EXPECT_EQ(r.mlpgFixedBlockSizeForNotMsdStream, 600u);
    EXPECT_EQ(r.mlpgCrossfadeLengthForMsdStream, 400u);
    EXPECT_EQ(r.mlpgCrossfadeLengthForNotMsdStream, 100u);
    EXPECT_EQ(r.mlpgMinPackageLength, std::numeric_limits<double>::max());
    EXPECT_EQ(r.mlpgSideBufferSize, 3u);
    EXPECT_TRUE(r.vibratoPatternsToDivide.empty());
    EXPECT_EQ(r.spectrumChangerNumSteps, 0u);
    EXPECT_TRUE(r.spectrumChangerLogScaleStepFlag);
    EXPECT_EQ(r.spectrumChangerAveragingRate, 1.0);
    // Without delimiters an extractor stays invalid. That is a normal state, since Read has still
    // returned true.
    EXPECT_FALSE(r.toneExtractor.IsValid());
    EXPECT_FALSE(r.useGivenExcitation);
    EXPECT_EQ(r.mlsaType, MlsaType::NotGiven);
    EXPECT_FALSE(r.stretchAfterGeneration);
}

// The defaults combine prefetching times of 1.0 with 4 threads. The threads matter, because the
// next test shows vocoder prefetching being refused when no threads are set.
TEST_F(SynthesisOptions, SingerDefaultsAreAcceptedAndRead) {
    ASSERT_TRUE(Read({}, true));
    EXPECT_EQ(record_.numThreads, 4u);
    EXPECT_TRUE(record_.forcedPhonemeParameters);
    EXPECT_EQ(record_.parameterPrefetchingTime, 1.0);
    EXPECT_EQ(record_.prenetInputPrefetchingTime, 1.0);
    EXPECT_TRUE(record_.pitchAdaptation);
    EXPECT_TRUE(record_.realignTiming);
    EXPECT_TRUE(record_.longPhonemeSmoothing);
    EXPECT_EQ(record_.longPhonemeSmoothingPatternsForNotMsdStream, "v@*");
    EXPECT_EQ(record_.vibratoPatternsToDivide, "*^pau-*,*^sil-*,*^br-*,*^cl-*");
    // The four patterns have 7 + 7 + 6 + 6 characters and 3 commas between them, 29 in all: the
    // value is held as one text, not as a list of four patterns.
    EXPECT_EQ(record_.vibratoPatternsToDivide.size(), 29u);
    EXPECT_EQ(record_.generationSkippingPatterns, "*-sil+*");
    for (const LabelContextExtractor* extractor :
         {&record_.toneExtractor, &record_.prevPrevScoreFlagsExtractor, &record_.prevScoreFlagsExtractor,
          &record_.currentScoreFlagsExtractor, &record_.nextScoreFlagsExtractor, &record_.nextNextScoreFlagsExtractor})
        EXPECT_TRUE(extractor->IsValid());
    EXPECT_FALSE(record_.currentPhonemeExtractor.IsValid()) << "the singer leaves it unset";
}

// Each row gets a Configuration of its own, so only its options and, if asked for, the singer
// defaults decide the result. Excitation words may have blanks around them and capitals, booleans
// come in several spellings but without blanks, and pipeline and MLSA types must match to the
// letter. Real time speed control on top of the singer defaults passes only once the prenet,
// excitation and vocoder prefetching times are 0; the parameter prefetching time may stay at 1.0.
TEST_F(SynthesisOptions, AcceptedAndRejectedValues) {
    const struct {
        Options options;
        bool singerDefaults;
        bool accepted;
        const char* what;
    } cases[] = {
        {{{"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "0.5"}}, false, false, "prefetching without threads"},
        {{{"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "0.5"}, {"SYNTHESIZER_NUM_THREADS", "2"}},
         false,
         true,
         "prefetching with threads"},
        {{{"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "-1"}, {"SYNTHESIZER_NUM_THREADS", "2"}},
         false,
         false,
         "negative prefetching"},
        {{{"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", " \t "}}, false, true, "blank prefetching reads as 0"},
        {{{"SYNTHESIZER_REALIGN_TIMING", "ON"}}, false, true, "ON is true"},
        {{{"SYNTHESIZER_REALIGN_TIMING", "On"}}, false, true, "On is true"},
        {{{"SYNTHESIZER_REALIGN_TIMING", "yes"}}, false, false, "yes is no boolean"},
        {{{"SYNTHESIZER_REALIGN_TIMING", " on"}}, false, false, "booleans are not trimmed"},
        {{{"SYNTHESIZER_EXCITATION_TYPE", "  Fast_Mixed\t"}}, false, true, "words are trimmed and lower-cased"},
        {{{"SYNTHESIZER_EXCITATION_TYPE", "noisy"}}, false, false, "unknown excitation"},
        {{{"SYNTHESIZER_RANDOM_ALGORITHM", "M-Sequence"}}, false, true, "m-sequence"},
        {{{"SYNTHESIZER_MLPG_TYPE", "block"}}, false, false, "unknown MLPG type"},
        {{{"SYNTHESIZER_PIPELINE_TYPE", "Stretch_After_Generation"}}, false, false, "pipeline type is exact"},
        {{{"SYNTHESIZER_PIPELINE_TYPE", "stretch_after_generation"}}, false, true, "pipeline type"},
        {{{"SYNTHESIZER_MLSA_TYPE", "TwoBand"}}, false, false, "MLSA type is exact"},
        {{{"SYNTHESIZER_MLSA_TYPE", "twoband"}}, false, true, "MLSA type"},
        {{{"SYNTHESIZER_REALTIME_SPEED_CONTROL", "on"}}, true, false, "real time with prefetching behind"},
        {{{"SYNTHESIZER_REALTIME_SPEED_CONTROL", "on"},
          {"SYNTHESIZER_PRENET_INPUT_PREFETCHING_TIME", "0"},
          {"SYNTHESIZER_EXCITATION_PREFETCHING_TIME", "0"},
          {"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "0"}},
         true,
         true,
         "real time with parameter prefetching only"},
        {{{"SYNTHESIZER_SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG", "maybe"}}, false, false, "late boolean"},
        {{{"SYNTHESIZER_USE_GIVEN_EXCITATION", "t"}}, false, true, "t is true"},
        {{{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "nothing-here"}}, false, true, "delimiters never fail"},
    };
    // Only the answer is compared here, not the record, which still carries values from earlier
    // rows. The row's text names the case that failed.
    for (const auto& c : cases) EXPECT_EQ(Read(c.options, c.singerDefaults), c.accepted) << c.what;
}

// Reads options of several kinds in one pass, to show that each kind has its own rule for blanks
// and case. " 6 " gives 6 and "SUCCESSIVE" gives MlpgType::Successive, whereas a pattern keeps
// even its outer blanks.
TEST_F(SynthesisOptions, ValuesReadAsTheirKindsSay) {
    ASSERT_TRUE(Read({{"SYNTHESIZER_EXCITATION_TYPE", "  Fast_Mixed\t"},
                      {"SYNTHESIZER_NUM_THREADS", " 6 "},
                      {"SYNTHESIZER_MLPG_TYPE", "SUCCESSIVE"},
                      {"SYNTHESIZER_MLPG_MIN_PACKAGE_LENGTH", "2.5s"},
                      {"SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE", " *-pau+* "},
                      {"SYNTHESIZER_PIPELINE_TYPE", "stretch_after_generation"},
                      {"SYNTHESIZER_MLSA_TYPE", "twoband"},
                      {"SYNTHESIZER_MAX_DURATION_VARIANCE", ""}}));
    EXPECT_EQ(record_.excitationType, ExcitationType::FastMixed);
    EXPECT_EQ(record_.numThreads, 6u);
    EXPECT_EQ(record_.mlpgType, MlpgType::Successive);
    EXPECT_EQ(record_.mlpgMinPackageLength, 2.5) << "text after the number is ignored";
    EXPECT_EQ(record_.mlpgPatternsToDivide, " *-pau+* ") << "texts are taken whole";
    EXPECT_TRUE(record_.stretchAfterGeneration);
    EXPECT_EQ(record_.mlsaType, MlsaType::TwoBand);
    EXPECT_EQ(record_.maxDurationVariance, -1e10) << "an empty value keeps the default";
}

// The number of frames and the patterns count only under their switch. Both reads pass the same 7
// and "a@*"; the second adds just the switch, so the step from 20 to 7 must come from it.
TEST_F(SynthesisOptions, LongPhonemeSmoothingValuesAreReadOnlyWhenItIsOn) {
    ASSERT_TRUE(Read({{"SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES", "7"},
                      {"SYNTHESIZER_LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM", "a@*"}}));
    EXPECT_EQ(record_.longPhonemeSmoothingNumFrames, 20u);
    EXPECT_TRUE(record_.longPhonemeSmoothingPatternsForNotMsdStream.empty());
    ASSERT_TRUE(Read({{"SYNTHESIZER_LONG_PHONEME_SMOOTHING", "true"},
                      {"SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES", "7"},
                      {"SYNTHESIZER_LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM", "a@*"}}));
    EXPECT_EQ(record_.longPhonemeSmoothingNumFrames, 7u);
    EXPECT_EQ(record_.longPhonemeSmoothingPatternsForNotMsdStream, "a@*");
}

// Reading is not all or nothing: values read ahead of the refused one are already stored when
// false comes back. Here 3 threads and 9 fade-out frames arrive, "block" is refused, and the 8 for
// the side buffer is never reached. After a false, the record is therefore a mix of new and
// earlier values, and changing the reading order changes that mix.
TEST_F(SynthesisOptions, ARejectedValueKeepsWhatWasReadBefore) {
    ASSERT_FALSE(Read({{"SYNTHESIZER_NUM_THREADS", "3"},
                       {"SYNTHESIZER_FADE_OUT_FRAMES", "9"},
                       {"SYNTHESIZER_MLPG_TYPE", "block"},
                       {"SYNTHESIZER_MLPG_SIDE_BUFFER_SIZE", "8"}}));
    EXPECT_EQ(record_.numThreads, 3u);
    EXPECT_EQ(record_.fadeOutFrames, 9u);
    EXPECT_EQ(record_.mlpgSideBufferSize, 3u) << "read after the rejected value";
}

// Unlike a refused word, which makes Read return false, a number that does not convert leaves Read
// as an exception. Blank text is treated differently from option to option: it throws for the side
// buffer size and the averaging rate, but reads as 0 for the parameter prefetching time in the
// table above.
TEST_F(SynthesisOptions, NumbersThatDoNotConvertThrowTheStandardTexts) {
    const struct {
        const char* key;
        const char* value;
        bool outOfRange;
        const char* text;
    } cases[] = {
        {"SYNTHESIZER_MLPG_SIDE_BUFFER_SIZE", "   ", false, "invalid stoull argument"},
        {"SYNTHESIZER_NUM_THREADS", "four", false, "invalid stoull argument"},
        {"SYNTHESIZER_NUM_THREADS", "99999999999999999999999", true, "stoull argument out of range"},
        {"SYNTHESIZER_MAX_DURATION_RATE", "fast", false, "invalid stod argument"},
        {"SYNTHESIZER_MAX_DURATION_RATE", "1e999", true, "stod argument out of range"},
        {"SYNTHESIZER_SPECTRUM_CHANGER_AVERAGING_RATE", " ", false, "invalid stod argument"},
    };
    for (const auto& c : cases) {
        const std::function<void()> read = [&] { Read({{c.key, c.value}}); };
        // The exception type is a template argument and so fixed at compile time; the row's flag
        // has to choose between two calls.
        if (c.outOfRange)
            ExpectThrowWithText<std::out_of_range>(read, c.text);
        else
            ExpectThrowWithText<std::invalid_argument>(read, c.text);
    }
}

// The value is split at its commas: "/E:,]" gives two pieces, "/E:" one and "/E:,],x" three.
// Blanks around the pieces do no harm. A wrong count leaves the extractor invalid but does not
// make Read fail, which is why validity is checked separately.
TEST_F(SynthesisOptions, DelimitersNeedExactlyTwoPieces) {
    const struct {
        const char* value;
        bool valid;
    } cases[] = {{"/E:,]", true}, {" /E: , ] ", true}, {"/E:", false}, {"/E:,],x", false}, {"", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Read({{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", c.value}})) << c.value;
        EXPECT_EQ(record_.toneExtractor.IsValid(), c.valid) << c.value;
    }
    const Configuration options = Make({{"SYNTHESIZER_LABEL_DELIMITERS_FOR_CURRENT_PHONEME", "-,+"}});
    const LabelContextExtractor phoneme =
        ReadLabelDelimiters("SYNTHESIZER_LABEL_DELIMITERS_FOR_CURRENT_PHONEME", options, analyzer_);
    // The index counts from 0, so the fourth phoneme field has index 3.
    EXPECT_EQ(phoneme.GetIndex(), 3) << "the current phoneme, p4";
}

// A missing key or an empty value gives the fallback passed in. A value of blanks counts as
// present, so GetDouble turns it into 0.0 and not into the fallback 7.0.
TEST(ConfigurationGetters, TypedReadsOfOptionValues) {
    Configuration options;
    options.Set("blank", "   ");
    options.Set("empty", "");
    options.Set("word", "maybe");
    options.Set("number", " 12.5 ");
    // Starts as the opposite of the fallback, so the false seen after the call must have been
    // written by GetBool.
    bool flag = true;
    EXPECT_TRUE(options.GetBool("missing", false, flag));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_FALSE(options.GetBool("word", false, flag));
    EXPECT_TRUE(flag) << "a refused word leaves the value";
    double real = -1;
    EXPECT_TRUE(options.GetDouble("empty", 7.0, real));
    EXPECT_EQ(real, 7.0);
    EXPECT_TRUE(options.GetDouble("blank", 7.0, real));
    EXPECT_EQ(real, 0.0);
    EXPECT_TRUE(options.GetDouble("number", 7.0, real));
    EXPECT_EQ(real, 12.5);
    uint64_t count = 1;
    // Conversion stops at the dot: " 12.5 " gives 12, with neither rounding nor a refusal.
    EXPECT_TRUE(options.GetUInt64("number", 5, count));
    EXPECT_EQ(count, 12u);
}

// The calls share one Configuration, so each must also replace what an earlier call stored under
// the same key.
TEST(SynthesisOptionDefaults, PipelineAndMlsaTypeOptions) {
    Configuration options;
    SetPipelineTypeOption(options, 1);
    EXPECT_EQ(options.Get("SYNTHESIZER_PIPELINE_TYPE"), "stretch_after_generation");
    SetPipelineTypeOption(options, 3);
    EXPECT_EQ(options.Get("SYNTHESIZER_PIPELINE_TYPE"), "stretch_in_generation");
    SetMlsaTypeOption(options, 2);
    EXPECT_EQ(options.Get("SYNTHESIZER_MLSA_TYPE"), "twoband");
    // A number such as 7 is not refused but gives "standard".
    SetMlsaTypeOption(options, 7);
    EXPECT_EQ(options.Get("SYNTHESIZER_MLSA_TYPE"), "standard");
    // 0 takes away the "standard" just stored. With the key missing, a record reads
    // MlsaType::NotGiven, as the first test shows.
    SetMlsaTypeOption(options, 0);
    EXPECT_FALSE(options.Contains("SYNTHESIZER_MLSA_TYPE"));
}
