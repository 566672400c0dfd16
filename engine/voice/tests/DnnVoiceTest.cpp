/*
 * Checks what DnnVoice makes of a voice's settings: defaults, accepted words, limits, and
 * combinations that refuse the voice. The fixture writes a map of settings as a voice part in
 * memory, loads it and leaves the getters to be compared. One DnnVoice serves all loads of a test,
 * so later loads also show that nothing of earlier ones remains. Settings that contradict each
 * other give IoError, text that is no number raises std::invalid_argument, and a stream that
 * breaks off raises StreamException.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/core/StreamException.h"
#include "engine/core/StringTokenizer.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::VoiceStreamWriter;
using Settings = std::map<std::string, std::string>;
using Vectors = std::vector<std::vector<double>>;

namespace {

// The folder comes from the build as a macro; the model libraries named in the tests are looked up
// there.
const std::string kLibraryFolder = CANTELO_TEST_LIBRARY_DIR;

class DnnVoiceSettingsTest : public ::testing::Test {
protected:
    // Takes the map by value because RUNTIME_TYPE is added to it when missing. Pass onnx = false
    // to load the settings exactly as given, for example without that key.
    StatusCode Load(Settings settings, bool onnx = true) {
        if (onnx && settings.count("RUNTIME_TYPE") == 0) settings["RUNTIME_TYPE"] = "onnxruntime";
        VoiceStreamWriter writer;
        writer.DnnVoicePart(settings);
        return voice_.Load(writer.Stream(), {kLibraryFolder});
    }

    // Has to stand before voice_, whose initializer uses it: members are built in the order of
    // their declaration.
    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    DnnVoice voice_{analyzer_};
};

}  // namespace

TEST_F(DnnVoiceSettingsTest, RuntimeTypesSelectTheRuntimeAndUnknownWordsFail) {
    struct Case {
        const char* what;
        Settings settings;
        StatusCode status;
    };
    // Without RUNTIME_TYPE, or with an empty one, the voice counts as one with a model library and
    // then fails for want of LIBRARY_NAME. Words that are unknown in the other two keys refuse the
    // voice even though the runtime itself is available.
    const Case cases[] = {
        {"no keys at all: a model library without name", {}, StatusCode::IoError},
        {"a model library of an empty runtime word", {{"RUNTIME_TYPE", ""}}, StatusCode::IoError},
        {"the runtime word is not lower-cased", {{"RUNTIME_TYPE", "ONNXRUNTIME"}}, StatusCode::IoError},
        {"an unknown runtime", {{"RUNTIME_TYPE", "tensorflow"}}, StatusCode::IoError},
        {"ONNX Runtime", {{"RUNTIME_TYPE", "onnxruntime"}}, StatusCode::Success},
        {"a model library found in the given folder",
         {{"RUNTIME_TYPE", "dynamic_library"}, {"LIBRARY_NAME", "libcantelo_test_model_plain.so"}},
         StatusCode::Success},
        {"a model library that is not there",
         {{"RUNTIME_TYPE", "dynamic_library"}, {"LIBRARY_NAME", "libnothing.so"}},
         StatusCode::IoError},
        {"an unknown editable-parameter input",
         {{"RUNTIME_TYPE", "onnxruntime"}, {"INPUT_EDITABLE_PARAMETER_TYPE", "both"}},
         StatusCode::IoError},
        {"an unknown duration extension",
         {{"RUNTIME_TYPE", "onnxruntime"}, {"DUR_EXTENSION_TYPE", "some"}},
         StatusCode::IoError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.settings, false), c.status);
    }
    // The last row of the table was refused, so a voice has to be loaded again before Clear can be
    // seen to remove its loader.
    ASSERT_EQ(Load({{"RUNTIME_TYPE", "dynamic_library"}, {"LIBRARY_NAME", "libcantelo_test_model_plain.so"}}, false),
              StatusCode::Success);
    EXPECT_NE(voice_.GetModuleLoader(), nullptr);
    voice_.Clear();
    EXPECT_EQ(voice_.GetModuleLoader(), nullptr);
}

TEST_F(DnnVoiceSettingsTest, DefaultsOfAnEmptyOnnxVoice) {
    // Before a load the value is kAllStateDist, whereas loading a voice without the key sets
    // kAllStateDistWithBug.
    EXPECT_EQ(voice_.GetDurationExtensionType(), DnnVoice::kAllStateDist);
    ASSERT_EQ(Load({}), StatusCode::Success);
    EXPECT_EQ(voice_.GetSamplingFrequency(), 48000u);
    EXPECT_EQ(voice_.GetFramePeriod(), 240u);
    EXPECT_EQ(voice_.GetNumStates(), 5u);
    EXPECT_EQ(voice_.GetCnnMinFrames(), 1u);
    EXPECT_EQ(voice_.GetBapShiftEndIndex(), 11u);
    EXPECT_EQ(voice_.GetExcitationType(), DnnVoice::kMixedExcitation);
    EXPECT_EQ(voice_.GetDefaultMlsaType(), DnnVoice::kStandardMlsa);
    EXPECT_EQ(voice_.GetDurationExtensionType(), DnnVoice::kAllStateDistWithBug);
    EXPECT_FALSE(voice_.IsNoiseGateEnabled());
    EXPECT_FALSE(voice_.GetCompressor().IsEnabled());
    EXPECT_FALSE(voice_.GetFirstHarmonicSuppression().IsEnabled());
    // A voice without emotion settings still has one emotion code, so the lists kept per emotion
    // hold one value and the interpolation ratio is 1.0.
    EXPECT_EQ(voice_.GetNumEmotionCodes(), 1u);
    EXPECT_EQ(voice_.GetNumStyleCodes(), 0u);
    EXPECT_EQ(voice_.GetDefaultInterpolationRatio(), std::vector<double>{1.0});
    const DnnVoice::Settings& settings = voice_.GetLanguageSettings(3);
    EXPECT_EQ(settings.alpha, std::vector<double>{0.55});
    // The limits lie 0.05 on either side of the default 0.55. The comparison is exact, and 0.55 +
    // 0.05 gives 0.6000000000000001 in double arithmetic.
    EXPECT_EQ(settings.minAlpha, std::vector<double>{0.5});
    EXPECT_EQ(settings.maxAlpha, std::vector<double>{0.6000000000000001});
    EXPECT_EQ(settings.tune, std::vector<double>{0.0});
    EXPECT_TRUE(settings.volume.empty());
    EXPECT_EQ(settings.hmmDurationCodes, settings.emotionCodes);
}

TEST_F(DnnVoiceSettingsTest, WordsAndClampedValues) {
    // Numbers beyond a limit are moved to it and do not refuse the voice: 1.5 becomes 1, -2
    // becomes 0 and 12 becomes 10. The words are accepted in mixed case, whereas RUNTIME_TYPE is
    // compared as written.
    ASSERT_EQ(Load({{"EXCITATION_TYPE", "MLSA_Filter_Based"},
                    {"DEFAULT_MLSA_TYPE", "TwoBand"},
                    {"NOISE_GATE_TYPE", "C0_threshold"},
                    {"NOISE_GATE_C0_THRESHOLD", "4.5"},
                    {"MAX_PITCH_REPRODUCIBILITY", "1.5"},
                    {"TIMING_REPRODUCIBILITY", "-2"},
                    {"VOICED_EXCITATION_PITCH_WEIGHT", "12"},
                    {"FIRST_HARMONIC_SUPPRESSION_FACTOR", "1.5"},
                    {"FIRST_HARMONIC_SUPPRESSION_THRESHOLD", "-3"},
                    {"COMPRESSOR_THRESHOLD", "0.3"},
                    {"COMPRESSOR_RATE", "0.5"}}),
              StatusCode::Success);
    EXPECT_EQ(voice_.GetExcitationType(), DnnVoice::kMlsaFilterBasedExcitation);
    EXPECT_EQ(voice_.GetDefaultMlsaType(), DnnVoice::kTwoBandMlsa);
    EXPECT_TRUE(voice_.IsNoiseGateEnabled());
    EXPECT_EQ(voice_.GetNoiseGateC0Threshold(), 4.5);
    EXPECT_EQ(voice_.GetMaxPitchReproducibility(), 1.0);
    EXPECT_EQ(voice_.GetPitchReproducibility(), 1.0);
    EXPECT_EQ(voice_.GetTimingReproducibility(), 0.0);
    EXPECT_EQ(voice_.GetVoicedExcitationPitchWeight(), 10.0);
    EXPECT_EQ(voice_.GetFirstHarmonicSuppression().GetFactor(), 1.0);
    EXPECT_EQ(voice_.GetFirstHarmonicSuppression().GetThreshold(), 0.0);
    EXPECT_TRUE(voice_.GetCompressor().IsEnabled());

    // Unknown words fall back without an error here, to no noise gate and mixed excitation. The
    // pitch reproducibility of 0.9 is cut to the voice's own maximum of 0.5, and so is the default
    // in the load after this one.
    ASSERT_EQ(Load({{"NOISE_GATE_TYPE", "sometimes"},
                    {"EXCITATION_TYPE", "pulse"},
                    {"COMPRESSOR_THRESHOLD", "2"},
                    {"MAX_PITCH_REPRODUCIBILITY", "0.5"},
                    {"PITCH_REPRODUCIBILITY", "0.9"}}),
              StatusCode::Success);
    EXPECT_FALSE(voice_.IsNoiseGateEnabled());
    EXPECT_EQ(voice_.GetExcitationType(), DnnVoice::kMixedExcitation);
    EXPECT_FALSE(voice_.GetCompressor().IsEnabled());
    EXPECT_EQ(voice_.GetPitchReproducibility(), 0.5);
    ASSERT_EQ(Load({{"MAX_PITCH_REPRODUCIBILITY", "0.5"}}), StatusCode::Success);
    EXPECT_EQ(voice_.GetPitchReproducibility(), 0.5);
}

TEST_F(DnnVoiceSettingsTest, SpeedRatiosFollowTheEmotionCodes) {
    struct Case {
        const char* ratios;
        const char* emotions;
        StatusCode status;
        std::vector<double> expected;
    };
    // Ratios lie between 0.01 and 100, so 0 and 250 move to the limits. One value is spread over
    // all emotions and an empty text leaves the list empty; 2 values for 3 emotions or 3 for 2 are
    // refused.
    const Case cases[] = {
        {"0,250", "1,0;0,1", StatusCode::Success, {0.01, 100.0}},
        {"2", "1,0,0;0,1,0;0,0,1", StatusCode::Success, {2.0, 2.0, 2.0}},
        {"1,2", "1,0,0;0,1,0;0,0,1", StatusCode::IoError, {}},
        {"1,2,3", "1,0;0,1", StatusCode::IoError, {}},
        {"", "1,0;0,1", StatusCode::Success, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ratios) + " / " + c.emotions);
        // The codes in the table are unit vectors, as many as they are wide, so the count serves
        // as the width: "1,0;0,1" has 2 tokens and 2 dimensions.
        const std::string width = std::to_string(StringTokenizer(c.emotions, ";", false).GetTokenCount());
        ASSERT_EQ(
            Load({{"SPEED_RATIO", c.ratios}, {"EMOTION_CODE", c.emotions}, {"EMOTION_CONTEXT_DIMENSIONS", width}}),
            c.status);
        if (c.status == StatusCode::Success) {
            EXPECT_EQ(voice_.GetSpeedRatios(), c.expected);
        }
    }
}

TEST_F(DnnVoiceSettingsTest, EmotionAndSpeakerCodesFromIndices) {
    // Each emotion index becomes a unit vector of its own, while all speaker indices are set in
    // one vector: 1,3 in four dimensions gives 0,1,0,1. By default the first emotion has the full
    // weight.
    ASSERT_EQ(Load({{"EMOTION_CONTEXT_DIMENSIONS", "3"},
                    {"AVAILABLE_EMOTION_INDICES", "0,2"},
                    {"SPEAKER_CONTEXT_DIMENSIONS", "4"},
                    {"SPEAKER_INDEX", "1,3"}}),
              StatusCode::Success);
    const DnnVoice::Settings& settings = voice_.GetLanguageSettings(0);
    EXPECT_EQ(settings.emotionCodes, (Vectors{{1, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(settings.speakerCode, (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(voice_.GetDefaultInterpolationRatio(), (std::vector<double>{1.0, 0.0}));

    // ID_CONTEXT_DIMENSIONS supplies the emotion width when EMOTION_CONTEXT_DIMENSIONS is missing.
    // A speaker code that is too short is filled up with zeros, but an emotion code that is too
    // short is refused in the table below.
    ASSERT_EQ(Load({{"ID_CONTEXT_DIMENSIONS", "2"},
                    {"EMOTION_CODE", "0.5,0.5"},
                    {"SPEAKER_CONTEXT_DIMENSIONS", "3"},
                    {"SPEAKER_CODE", "0.2"}}),
              StatusCode::Success);
    EXPECT_EQ(voice_.GetLanguageSettings(0).emotionCodes, (Vectors{{0.5, 0.5}}));
    EXPECT_EQ(voice_.GetLanguageSettings(0).speakerCode, (std::vector<double>{0.2, 0, 0}));

    // Indices count from 0, so an index equal to the width is already refused. The other rows have
    // a number of values or codes that does not fit the width, the emotions or the styles; the
    // last one gives two ratios for the single default emotion.
    const Settings refused[] = {
        {{"EMOTION_CONTEXT_DIMENSIONS", "3"}, {"AVAILABLE_EMOTION_INDICES", "3"}},
        {{"EMOTION_CONTEXT_DIMENSIONS", "3"}, {"EMOTION_CODE", "1,0"}},
        {{"EMOTION_CONTEXT_DIMENSIONS", "2"}, {"EMOTION_CODE", "1,0;1"}},
        {{"SPEAKER_CONTEXT_DIMENSIONS", "2"}, {"SPEAKER_CODE", "1,2,3"}},
        {{"SPEAKER_CONTEXT_DIMENSIONS", "2"}, {"SPEAKER_INDEX", "2"}},
        {{"DUR_STYLE_CODE", "1,0"}},
        {{"STYLE_CONTEXT_DIMENSIONS", "2"}, {"DUR_STYLE_CODE", "1"}},
        {{"EMOTION_CONTEXT_DIMENSIONS", "2"}, {"AVAILABLE_EMOTION_INDICES", "0,1"}, {"HMM_DUR_CODE", "1;2;3"}},
        {{"DEFAULT_INTERPOLATION_RATIO", "0.5,0.5"}},
    };
    for (const Settings& settings : refused) {
        // The map is sorted by key, so the trace names the alphabetically first pair: the second
        // row shows EMOTION_CODE=1,0.
        SCOPED_TRACE(settings.begin()->first + "=" + settings.begin()->second);
        EXPECT_EQ(Load(settings), StatusCode::IoError);
    }
}

TEST_F(DnnVoiceSettingsTest, StyleCodesAndDurationCodes) {
    // Two style dimensions yield two unit vectors as style codes. DUR_STYLE_CODE separates its
    // entries with semicolons and needs one per style: "1;2" passes here, while a lone "1" was
    // refused above.
    ASSERT_EQ(Load({{"STYLE_CONTEXT_DIMENSIONS", "2"},
                    {"DUR_STYLE_CODE", "1;2"},
                    {"USE_STYLE_FOR_DUR", "true"},
                    {"HMM_DUR_CODE", "1,0;0,1"}}),
              StatusCode::Success);
    EXPECT_EQ(voice_.GetLanguageSettings(0).styleCodes, (Vectors{{1, 0}, {0, 1}}));
    EXPECT_EQ(voice_.GetNumDurationStyleCodes(), 2u);
    EXPECT_TRUE(voice_.UsesStyleForDuration());
    ASSERT_EQ(Load({}), StatusCode::Success);
    EXPECT_TRUE(voice_.GetLanguageSettings(0).styleCodes.empty());
}

TEST_F(DnnVoiceSettingsTest, PerEmotionRangesOfAlphaAndTune) {
    const Settings twoEmotions = {{"EMOTION_CONTEXT_DIMENSIONS", "2"}, {"AVAILABLE_EMOTION_INDICES", "0,1"}};
    Settings settings = twoEmotions;
    settings["ALPHA"] = "0.7";
    ASSERT_EQ(Load(settings), StatusCode::Success);
    // One value serves both emotions, and the limits follow from it at a distance of 0.05. They
    // are written as sums because the doubles are compared exactly, without a tolerance.
    const DnnVoice::Settings& alpha = voice_.GetLanguageSettings(0);
    EXPECT_EQ(alpha.alpha, (std::vector<double>{0.7, 0.7}));
    EXPECT_EQ(alpha.minAlpha, (std::vector<double>{0.7 - 0.05, 0.7 - 0.05}));
    EXPECT_EQ(alpha.maxAlpha, (std::vector<double>{0.7 + 0.05, 0.7 + 0.05}));

    settings["MIN_ALPHA"] = "0.1,0.2";
    ASSERT_EQ(Load(settings), StatusCode::Success);
    // Looked up anew, since the reference taken above belongs to the settings of the previous
    // load.
    EXPECT_EQ(voice_.GetLanguageSettings(0).minAlpha, (std::vector<double>{0.1, 0.2}));

    settings = twoEmotions;
    // A minimum above the maximum does not refuse the voice: the range ends up as -1 to 1, and
    // TUNE is cut from 2 to 1.
    settings["MIN_TUNE"] = "0.5";
    settings["MAX_TUNE"] = "0.2";
    settings["TUNE"] = "2";
    settings["VOLUME"] = "0.5";
    // The third shift is dropped because there are two emotions, while three values for ALPHA or
    // TUNE refuse the voice further down.
    settings["LF0_SHIFT"] = "0.1,0.2,0.3";
    settings["VIB_AMPLITUDE_RATIO"] = "2";
    ASSERT_EQ(Load(settings), StatusCode::Success);
    const DnnVoice::Settings& tune = voice_.GetLanguageSettings(0);
    EXPECT_EQ(tune.minTune, (std::vector<double>{-1, -1}));
    EXPECT_EQ(tune.maxTune, (std::vector<double>{1, 1}));
    EXPECT_EQ(tune.tune, (std::vector<double>{1, 1}));
    EXPECT_EQ(tune.volume, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(tune.lf0Shift, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(tune.vibratoAmplitudeRatio, (std::vector<double>{2, 2}));
    EXPECT_TRUE(tune.vuvShift.empty());

    settings = twoEmotions;
    settings["ALPHA"] = "0.5,0.6,0.7";
    EXPECT_EQ(Load(settings), StatusCode::IoError);
    settings = twoEmotions;
    settings["TUNE"] = "0,0,0";
    EXPECT_EQ(Load(settings), StatusCode::IoError);
}

TEST_F(DnnVoiceSettingsTest, PerLanguageKeysOverrideThePlainOnes) {
    // A setting is looked up under the language's code first and then under the plain key, so
    // ja_JP gets 0.6 and en_US gets 0.5. An empty en_US_TUNE is accepted, and the space in the
    // language list is ignored.
    ASSERT_EQ(Load({{"LANGUAGE", "ja_JP, en_US"}, {"ALPHA", "0.5"}, {"ja_JP_ALPHA", "0.6"}, {"en_US_TUNE", ""}}),
              StatusCode::Success);
    EXPECT_EQ(voice_.GetLanguageIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(voice_.GetLanguageSettings(1).alpha, std::vector<double>{0.6});
    EXPECT_EQ(voice_.GetLanguageSettings(2).alpha, std::vector<double>{0.5});
    // A language without settings takes those of the smallest id.
    EXPECT_EQ(voice_.GetLanguageSettings(5).alpha, std::vector<double>{0.6});

    // The languages have to agree on the number of emotions; here it is 2 against 3.
    EXPECT_EQ(Load({{"LANGUAGE", "ja_JP,en_US"},
                    {"EMOTION_CONTEXT_DIMENSIONS", "3"},
                    {"ja_JP_AVAILABLE_EMOTION_INDICES", "0,1"},
                    {"en_US_AVAILABLE_EMOTION_INDICES", "0,1,2"}}),
              StatusCode::IoError);
}

TEST_F(DnnVoiceSettingsTest, FeatureRangesLieEndToEnd) {
    // Each feature begins where the one before it ends: LF0 takes 0 to 1, MGC 1 to 61 and BAP 61
    // to 66, the end not included. A name the voice does not have gives the empty range 0 to 0 and
    // no error.
    ASSERT_EQ(Load({{"ACOUSTIC_FEATURES", "LF0, MGC ,BAP"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "1,60,5"}}),
              StatusCode::Success);
    EXPECT_EQ(voice_.GetFeatureRange("BAP"), (std::pair<uint64_t, uint64_t>{61, 66}));
    EXPECT_EQ(voice_.GetFeatureRange("MGC"), (std::pair<uint64_t, uint64_t>{1, 61}));
    EXPECT_EQ(voice_.GetFeatureRange("VUV"), (std::pair<uint64_t, uint64_t>{0, 0}));
    EXPECT_EQ(Load({{"ACOUSTIC_FEATURES", "LF0,MGC"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "1"}}), StatusCode::IoError);
    EXPECT_THROW(Load({{"ACOUSTIC_FEATURES", "LF0"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "one"}}), std::invalid_argument);
}

TEST_F(DnnVoiceSettingsTest, ListsOfVectorsAndDurationRules) {
    // Commas in HUSKY_SHIFT separate vectors of one value, with a missing value counting as 0,
    // whereas MGC_MULTIPLY separates its vectors with semicolons.
    ASSERT_EQ(Load({{"HUSKY_SHIFT", "0.5,,2"},
                    {"MGC_MULTIPLY", "1,2;3,4"},
                    {"BAP_THRESHOLD", "0.1,0.2"},
                    {"NUM_STATES", "3"},
                    {"DUR_MODIFICATION", "[0-2][MEAN][MULTIPLY]:*-a+*,1.2; [-][VARIANCE][CEIL]:*,4"},
                    {"PDUR_MODIFICATION", "[-][VARIANCE][ADD]:*,1"},
                    {"RAL_CORE_PHONEMES", " a , i "},
                    {"BASIC_TIMING_GAPS", " 1, 2"}}),
              StatusCode::Success);
    EXPECT_EQ(voice_.GetHuskyShifts(), (Vectors{{0.5}, {0.0}, {2.0}}));
    EXPECT_EQ(voice_.GetMgcMultipliers(), (Vectors{{1, 2}, {3, 4}}));
    ASSERT_EQ(voice_.GetDurationModifiers().size(), 2u);
    // With 3 states the means lie at 0 to 2 and the variances at 3 to 5, so the open range [-] of
    // variances covers 3 to 5. A phoneme duration has one mean at 0 and its variance at 1.
    EXPECT_EQ(voice_.GetDurationModifiers()[1]->GetRule().first, 3u);
    EXPECT_EQ(voice_.GetDurationModifiers()[1]->GetRule().last, 5u);
    EXPECT_EQ(voice_.GetPhonemeDurationModifiers()[0]->GetRule().first, 1u);
    EXPECT_EQ(voice_.GetRalCorePhonemes(), (std::vector<std::string>{"a", "i"}));
    // Unlike the phonemes above, these entries keep their leading spaces.
    EXPECT_EQ(voice_.GetBasicTimingGaps(), (std::vector<std::string>{" 1", " 2"}));

    // Refused in turn: vectors of unequal length, a range with three parts, state 3 where the last
    // one is 2, and index 1 where a phoneme duration has only 0.
    const Settings refused[] = {
        {{"MGC_SHIFT", "1,2;3"}},
        {{"DUR_MODIFICATION", "[0-1-2][MEAN][ADD]:*,1"}},
        {{"NUM_STATES", "3"}, {"DUR_MODIFICATION", "[2-3][VARIANCE][ADD]:*,1"}},
        {{"PDUR_MODIFICATION", "[1][VARIANCE][ADD]:*,1"}},
    };
    for (const Settings& settings : refused) {
        SCOPED_TRACE(settings.rbegin()->second);
        EXPECT_EQ(Load(settings), StatusCode::IoError);
    }
}

TEST_F(DnnVoiceSettingsTest, ModelSizesMustAgreeWithTheContextWidths) {
    // The sizes add up: CNN1 takes 4 FFNN outputs + 1 LF0 dimension = 5, CNN2 takes 4 + 2 CNN1
    // outputs + 1 = 7, and the features 1 + 3 + 1 = 5 equal the outputs 2 + 3 of the two
    // convolutional models. Changing one number means changing its partners.
    const Settings consistent = {
        {"RUNTIME_TYPE", "dynamic_library"},  {"LIBRARY_NAME", "libcantelo_test_model_plain.so"},
        {"PHONEME_CONTEXT_DIMENSIONS", "3"},  {"LF0_CONTEXT_DIMENSIONS", "1"},
        {"FFNN_NUM_INPUT_DIMENSIONS", "3"},   {"FFNN_NUM_OUTPUT_DIMENSIONS", "4"},
        {"FFNN_SEGMENT_LENGTH", "4"},         {"CNN1_NUM_INPUT_DIMENSIONS", "5"},
        {"CNN1_NUM_OUTPUT_DIMENSIONS", "2"},  {"CNN1_SEGMENT_LENGTH", "400"},
        {"CNN2_NUM_INPUT_DIMENSIONS", "7"},   {"CNN2_NUM_OUTPUT_DIMENSIONS", "3"},
        {"CNN2_SEGMENT_LENGTH", "400"},       {"CNN_MIN_FRAMES", "100"},
        {"ACOUSTIC_FEATURES", "LF0,MGC,BAP"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "1,3,1"},
    };
    ASSERT_EQ(Load(consistent, false), StatusCode::Success);
    struct Change {
        const char* key;
        const char* value;
    };
    // Each row spoils one value of a set that loads, so the refusal is due to that value.
    // CNN_MIN_FRAMES is limited on both sides: 0 and 300 fail while 100 passes, although the
    // segments are 400 long.
    const Change changes[] = {
        {"ACOUSTIC_FEATURE_DIMENSIONS", "1,3,2"},
        {"CNN_MIN_FRAMES", "300"},
        {"CNN_MIN_FRAMES", "0"},
        {"CNN2_NUM_INPUT_DIMENSIONS", "6"},
        {"FFNN_NUM_INPUT_DIMENSIONS", "4"},
        {"CNN1_NUM_INPUT_DIMENSIONS", "4"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(std::string(change.key) + "=" + change.value);
        Settings settings = consistent;
        settings[change.key] = change.value;
        EXPECT_EQ(Load(settings, false), StatusCode::IoError);
        // A refused load also takes away the loader of the voice loaded before it.
        EXPECT_EQ(voice_.GetModuleLoader(), nullptr);
    }
}

// Nothing has been loaded, so there is no smallest id to fall back to and the lookup raises.
// Counting the emotion codes needs the language settings too and raises the same error.
TEST_F(DnnVoiceSettingsTest, AVoiceWithoutSettingsAnswersNoLanguage) {
    const std::string message =
        "Language settings not found for none language. Please specify a valid language or use the default.";
    EXPECT_EQ(ErrorOf([&] { voice_.GetLanguageSettings(1); }), message);
    EXPECT_EQ(ErrorOf([&] { voice_.GetNumEmotionCodes(); }), message);
}

TEST_F(DnnVoiceSettingsTest, AStreamThatEndsEarlyIsReportedAsAStreamError) {
    VoiceStreamWriter writer;
    writer.Bytes({1, 0, 0});
    ::testing::internal::CaptureStderr();
    try {
        voice_.Load(writer.Stream(), {});
        ADD_FAILURE() << "expected a stream error";
    } catch (const StreamException& error) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and leaves the text behind the colon open.
        EXPECT_EQ(std::string(error.what()).rfind("DnnVoice::Load() Failed to load graph: ", 0), 0u) << error.what();
    }
    // This call also ends the capture begun before the try block, so it has to come after both
    // outcomes of the load.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the library writes nothing itself";
}
