/*
 * Loads vocoders from small settings records and runs their models, through a test shared library
 * or through an ONNX model stored in the stream. The helpers build a valid record for a small
 * segment and then change or remove keys, so a case differs from a working vocoder in the settings
 * it names. The fixture writes the record to a stream and loads it into one vocoder_, which many
 * cases reuse, so a refused load must also wipe what an earlier load left; ExpectEmpty() checks
 * that. Tests that count calls create their TestLibraryWatch before the load they observe. The
 * last tests drive NeuralVocoderModel alone, with a scripted module in place of a runtime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/NeuralVocoderModule.h"
#include "engine/voice/NeuralVocoderOnnxRuntimeModule.h"
#include "engine/voice/tests/TestLibraryWatch.h"
#include "engine/voice/tests/TestModels.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

using nwsinger2::INeuralVocoderModule;
using nwsinger2::NeuralVocoder;
using nwsinger2::NeuralVocoderModel;
using nwsinger2::NeuralVocoderModule;
using nwsinger2::StatusCode;
using namespace nwsinger2::testing;

namespace {

using Settings = std::map<std::string, std::string>;

const std::string kVocoderLibraryFolder = CANTELO_TEST_LIBRARY_DIR;
const std::string kVocoderPlainLibrary = "libcantelo_test_model_plain.so";
// The numbers in the name match the constants below in order: segment 8, margins 2 and 1, period
// 4, dimensions 5 and 3. A changed constant needs a model with the same shape.
const std::string kSmallModel = "vocoder_s8_a2_z1_n4_c5_f3.onnx";
// The handle the plain test library gives out. It is checked after a load, and again when the
// library is told to finalize, to show that the same handle travels back.
constexpr int64_t kVocoderHandle = 4242;

// The geometry of the small ONNX vocoder model.
constexpr uint64_t kSegment = 8;
constexpr uint64_t kLeft = 2;
constexpr uint64_t kRight = 1;
constexpr uint64_t kPeriod = 4;
constexpr uint64_t kFrameDimension = 5;
constexpr uint64_t kSampleDimension = 3;
// 8 - 2 - 1 = 5 frames remain once the margins are cut off, so a full output holds 5 * 4 = 20
// samples.
constexpr uint64_t kOutputFrames = kSegment - kLeft - kRight;

// Has no RUNTIME_TYPE, LIBRARY_NAME or model, so it does not load as a vocoder until one of the
// two helpers below adds a runtime.
Settings Geometry() {
    return {{"NEURAL_VOCODER_TYPE", "1"},
            {"FRAME_FEATURE_DIMENSION", std::to_string(kFrameDimension)},
            {"SAMPLE_FEATURE_DIMENSION", std::to_string(kSampleDimension)},
            {"SAMPLING_FREQUENCY", "48000"},
            {"FRAME_PERIOD", std::to_string(kPeriod)},
            {"SEGMENT_LENGTH", std::to_string(kSegment)},
            {"LEFT_MARGIN_LENGTH", std::to_string(kLeft)},
            {"RIGHT_MARGIN_LENGTH", std::to_string(kRight)}};
}

Settings LibrarySettings(const std::string& library = kVocoderPlainLibrary) {
    Settings settings = Geometry();
    settings["RUNTIME_TYPE"] = "dynamic_library";
    settings["LIBRARY_NAME"] = library;
    return settings;
}

// Names no library: the model travels in the stream, so callers must also write a model set, which
// the fixture's Load() does not do.
Settings OnnxSettings() {
    Settings settings = Geometry();
    settings["RUNTIME_TYPE"] = "onnxruntime";
    return settings;
}

// Works on its own copy, so the base record stays as it was. Keys are overwritten or added but
// cannot be removed; a test that needs an absent key has to call erase() itself.
Settings With(Settings settings, const Settings& changes) {
    for (const auto& [key, value] : changes) settings[key] = value;
    return settings;
}

// Returns the part as plain bytes so that a test can cut it at a chosen length. The stream is
// drained one byte at a time until a read no longer delivers one.
std::vector<uint8_t> OnnxVocoderPart(const Settings& settings, const std::string& model = kSmallModel) {
    VoiceStreamWriter writer;
    writer.Settings(settings).ModelSet({ReadTestModel(model)});
    nwsinger2::MemoryStream& stream = writer.Stream();
    std::vector<uint8_t> bytes;
    uint8_t byte = 0;
    while (stream.Read(&byte, 1) == 1) bytes.push_back(byte);
    return bytes;
}

// Describes the state of a new vocoder, after Clear() and after a failed load. The alphas are
// compared exactly, with no tolerance, so a default that differs in its last bit is a failure. The
// module is checked both on the vocoder and on its model, because a pointer left in the model
// would outlive the module.
void ExpectEmpty(const NeuralVocoder& vocoder) {
    EXPECT_EQ(vocoder.GetType(), 0);
    EXPECT_EQ(vocoder.GetGamma(), 0u);
    EXPECT_EQ(vocoder.GetAlpha(), 0.55);
    EXPECT_EQ(vocoder.GetMinAlpha(), 0.5);
    EXPECT_EQ(vocoder.GetMaxAlpha(), NeuralVocoder::kDefaultMaxAlpha);
    EXPECT_TRUE(vocoder.GetAcousticFeatures().empty());
    EXPECT_TRUE(vocoder.GetAcousticFeatureDimensions().empty());
    EXPECT_EQ(vocoder.GetModule(), nullptr);
    EXPECT_EQ(vocoder.GetModel().GetModule(), nullptr);
    EXPECT_EQ(vocoder.GetModel().GetSegmentLength(), 0u);
}

class NeuralVocoderTest : public ::testing::Test {
protected:
    // Writes the settings record alone, without models, and offers the test folder as the one
    // place to look for libraries. Exceptions from the vocoder pass through to the caller, which
    // the conversion tests rely on.
    StatusCode Load(const Settings& settings) {
        VoiceStreamWriter writer;
        writer.Settings(settings);
        return vocoder_.Load(writer.Stream(), {kVocoderLibraryFolder});
    }

    NeuralVocoder vocoder_;
};

// A module that records its runs and fails when told to.
class ScriptedModule : public INeuralVocoderModule {
public:
    void Unload() override {}
    // Leaves the buffers alone and returns `succeeds`, so the status a model reports can come from
    // nothing but this flag.
    bool Run(bool continuing, const std::vector<float>&, const std::vector<float>&, const std::vector<float>&,
             std::vector<float>&) override {
        ++runs;
        lastContinuing = continuing;
        return succeeds;
    }
    int runs = 0;
    bool lastContinuing = false;
    bool succeeds = true;
};

}  // namespace

TEST_F(NeuralVocoderTest, AFreshVocoderHasNoTypeAndTheDefaultSettings) {
    ExpectEmpty(vocoder_);
    uint64_t bits = 0;
    const double maxAlpha = vocoder_.GetMaxAlpha();
    std::memcpy(&bits, &maxAlpha, sizeof(bits));
    // This is the next double above the one nearest to 0.6, which ends in ...33. Adding 0.05 to
    // 0.55 in double arithmetic gives exactly this value, so replacing the default by a literal
    // 0.6 would fail here.
    EXPECT_EQ(bits, 0x3FE3333333333334u);
}

// The type is cut to one byte: 256 is 0x100 and becomes 0, 257 is 0x101 and becomes 1. A resulting
// 0 is a successful load without a module, even though the record names a usable library. An
// absent key and an empty value count as 0 too.
TEST_F(NeuralVocoderTest, ATypeWhoseLowByteIsZeroMeansNoVocoder) {
    const struct {
        const char* type;  // nullptr: the key is absent
        uint8_t expected;
    } cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"256", 0}, {"512", 0}, {"1", 1}, {"257", 1}, {"2", 2}};
    for (const auto& c : cases) {
        Settings settings = LibrarySettings();
        if (c.type == nullptr)
            settings.erase("NEURAL_VOCODER_TYPE");
        else
            settings["NEURAL_VOCODER_TYPE"] = c.type;
        EXPECT_EQ(Load(settings), StatusCode::Success) << (c.type ? c.type : "absent");
        EXPECT_EQ(vocoder_.GetType(), c.expected) << (c.type ? c.type : "absent");
        EXPECT_EQ(vocoder_.GetModule() != nullptr, c.expected != 0) << (c.type ? c.type : "absent");
    }
}

// A working vocoder is loaded first, so the second load has something to clear. A record without
// any keys is a success, not an error, because the missing type reads as 0.
TEST_F(NeuralVocoderTest, AnEmptySettingsRecordLoadsAVoiceWithoutVocoder) {
    ASSERT_EQ(Load(LibrarySettings()), StatusCode::Success);
    EXPECT_EQ(Load({}), StatusCode::Success);
    ExpectEmpty(vocoder_);
}

// The margins together must be smaller than the segment: 49 + 50 leaves one frame of 100, while 50
// + 50 leaves none. Empty values count as 0, so a segment of 1 with empty margins loads. The huge
// value is 2^64 - 1; added to 2 it wraps round to 1, which would look like a small margin if the
// sum were compared unchecked. With the huge segment the margins do fit, so that refusal has to
// come from its size.
TEST_F(NeuralVocoderTest, TheMarginsMustLeaveFramesInsideTheSegment) {
    const std::string huge = "18446744073709551615";
    const struct {
        std::string segment, left, right;
        StatusCode expected;
    } cases[] = {
        {"100", "50", "50", StatusCode::IoError}, {"100", "49", "50", StatusCode::Success},
        {"100", "0", "99", StatusCode::Success},  {"100", "100", "0", StatusCode::IoError},
        {"0", "0", "0", StatusCode::IoError},     {"", "", "", StatusCode::IoError},
        {"1", "", "", StatusCode::Success},       {"100", huge, "2", StatusCode::IoError},
        {"100", "2", huge, StatusCode::IoError},  {huge, "1", "1", StatusCode::IoError},
    };
    for (const auto& c : cases) {
        const Settings settings =
            With(LibrarySettings(),
                 {{"SEGMENT_LENGTH", c.segment}, {"LEFT_MARGIN_LENGTH", c.left}, {"RIGHT_MARGIN_LENGTH", c.right}});
        EXPECT_EQ(Load(settings), c.expected) << c.segment << " " << c.left << " " << c.right;
        if (c.expected != StatusCode::Success) ExpectEmpty(vocoder_);
    }
}

// The products must be checked before they are used: 2^32 frames of 2^32 samples make 2^64, which
// wraps to 0 in 64 bits, and 2^63 - 1 features overflow as soon as they are multiplied by the
// segment of 8. In the last case the segment is 2^32 + 1, which would become 1 if narrowed to 32
// bits.
TEST_F(NeuralVocoderTest, SegmentsTooLargeForAnyBufferAreRefused) {
    const Settings cases[] = {
        {{"SEGMENT_LENGTH", "4294967296"}, {"FRAME_PERIOD", "4294967296"}},
        {{"FRAME_FEATURE_DIMENSION", "9223372036854775807"}},
        {{"SAMPLE_FEATURE_DIMENSION", "9223372036854775807"}},
        {{"RECURRENT_FEATURE_DIMENSION", "9223372036854775807"}},
        // Fits a buffer, but not the library's 32-bit arguments.
        {{"SEGMENT_LENGTH", "4294967297"}, {"FRAME_PERIOD", "1"}, {"SAMPLE_FEATURE_DIMENSION", "0"}},
    };
    for (const Settings& changes : cases) {
        EXPECT_EQ(Load(With(LibrarySettings(), changes)), StatusCode::IoError) << changes.begin()->first;
        ExpectEmpty(vocoder_);
    }
}

// The space after the comma is dropped from "LF0". Without a frame dimension of its own, the
// vocoder takes the sum of the feature dimensions plus one: 60 + 1 + 1 = 62.
TEST_F(NeuralVocoderTest, AcousticFeaturesAreTrimmedAndGiveTheDefaultFrameDimension) {
    Settings settings =
        With(LibrarySettings(), {{"ACOUSTIC_FEATURES", "MGC, LF0"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "60,1"}});
    settings.erase("FRAME_FEATURE_DIMENSION");
    ASSERT_EQ(Load(settings), StatusCode::Success);
    EXPECT_EQ(vocoder_.GetAcousticFeatures(), (std::vector<std::string>{"MGC", "LF0"}));
    EXPECT_EQ(vocoder_.GetAcousticFeatureDimensions(), (std::vector<uint64_t>{60, 1}));
    EXPECT_EQ(vocoder_.GetModel().GetFrameFeatureDimension(), 62u);

    // An explicit dimension wins over the feature lists and need not agree with them.
    settings["FRAME_FEATURE_DIMENSION"] = "7";
    ASSERT_EQ(Load(settings), StatusCode::Success);
    EXPECT_EQ(vocoder_.GetModel().GetFrameFeatureDimension(), 7u);

    // An empty value behaves like an absent key, and with no features the sum is 0, so the default
    // becomes 0 + 1 = 1.
    settings["FRAME_FEATURE_DIMENSION"] = "";
    settings.erase("ACOUSTIC_FEATURES");
    settings.erase("ACOUSTIC_FEATURE_DIMENSIONS");
    ASSERT_EQ(Load(settings), StatusCode::Success);
    EXPECT_EQ(vocoder_.GetModel().GetFrameFeatureDimension(), 1u);
}

// Names and dimensions are paired by position, so two names with one dimension cannot be matched
// up and the load is refused.
TEST_F(NeuralVocoderTest, FeatureListsOfDifferentLengthsFail) {
    EXPECT_EQ(Load(With(LibrarySettings(), {{"ACOUSTIC_FEATURES", "MGC,LF0"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "60"}})),
              StatusCode::IoError);
    ExpectEmpty(vocoder_);
}

TEST_F(NeuralVocoderTest, AlphasAndGammaReplaceTheDefaults) {
    ASSERT_EQ(
        Load(With(LibrarySettings(), {{"GAMMA", "3"}, {"ALPHA", "0.58"}, {"MIN_ALPHA", "0.4"}, {"MAX_ALPHA", "0.7"}})),
        StatusCode::Success);
    EXPECT_EQ(vocoder_.GetGamma(), 3u);
    EXPECT_EQ(vocoder_.GetAlpha(), 0.58);
    EXPECT_EQ(vocoder_.GetMinAlpha(), 0.4);
    EXPECT_EQ(vocoder_.GetMaxAlpha(), 0.7);
    vocoder_.Clear();
    ExpectEmpty(vocoder_);
}

// Text that is no number leaves Load() as an exception, not as a status, so callers must be ready
// for both. Each round loads a good vocoder first; otherwise the check for emptiness would hold
// even if the throwing load cleared nothing.
TEST_F(NeuralVocoderTest, NumbersThatAreNoneRaiseTheConversionErrorAndLeaveTheVocoderEmpty) {
    const Settings cases[] = {
        {{"NEURAL_VOCODER_TYPE", "one"}},
        {{"GAMMA", "x"}},
        {{"ALPHA", "wide"}},
        {{"SEGMENT_LENGTH", "long"}},
        {{"ACOUSTIC_FEATURES", "MGC"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "sixty"}},
    };
    for (const Settings& changes : cases) {
        ASSERT_EQ(Load(LibrarySettings()), StatusCode::Success);
        EXPECT_THROW(Load(With(LibrarySettings(), changes)), std::invalid_argument) << changes.begin()->first;
        ExpectEmpty(vocoder_);
    }
    // More than 2^64 - 1, so the text is a number but does not fit, and the exception type differs
    // from the one above.
    EXPECT_THROW(Load(With(LibrarySettings(), {{"GAMMA", "99999999999999999999999"}})), std::out_of_range);
}

// The standard unsigned conversions accept a minus sign and wrap, turning "-1" into 2^64 - 1, so
// the sign has to be caught separately. They also skip leading blanks, which is why " -5" is among
// the cases. The error is out_of_range, unlike the IoError for counts that are merely too large.
TEST_F(NeuralVocoderTest, NegativeCountsAreRefusedRatherThanWrappedAndLeaveTheVocoderEmpty) {
    const Settings cases[] = {
        {{"SEGMENT_LENGTH", "-1"}},
        {{"SAMPLING_FREQUENCY", "-48000"}},
        {{"FRAME_FEATURE_DIMENSION", " -5"}},
        {{"RIGHT_MARGIN_LENGTH", "-1"}},
        {{"GAMMA", "-3"}},
        {{"NEURAL_VOCODER_TYPE", "-1"}},
    };
    for (const Settings& changes : cases) {
        ASSERT_EQ(Load(LibrarySettings()), StatusCode::Success);
        EXPECT_THROW(Load(With(LibrarySettings(), changes)), std::out_of_range) << changes.begin()->first;
        ExpectEmpty(vocoder_);
    }
}

// A library name has to be a bare file name found in the given folder: a relative or absolute path
// is refused even when it leads to the plain library that loads by its bare name. The later cases
// are libraries that fail to initialize, return an unusable handle or lack a function. With the
// runtime type empty a library is expected, so an empty name fails there as well.
TEST_F(NeuralVocoderTest, RuntimesThatCannotBeUsedFail) {
    const Settings cases[] = {
        {{"RUNTIME_TYPE", "tensorflow"}},
        {{"LIBRARY_NAME", ""}},
        {{"RUNTIME_TYPE", ""}, {"LIBRARY_NAME", ""}},
        {{"LIBRARY_NAME", "libcantelo_test_model_missing.so"}},
        {{"LIBRARY_NAME", "../libraries/" + kVocoderPlainLibrary}},
        {{"LIBRARY_NAME", kVocoderLibraryFolder + "/" + kVocoderPlainLibrary}},
        {{"LIBRARY_NAME", "libm.so.6"}},
        {{"LIBRARY_NAME", "libcantelo_test_model_initialize_fails.so"}},
        {{"LIBRARY_NAME", "libcantelo_test_model_zero_handle.so"}},
        {{"LIBRARY_NAME", "libcantelo_test_model_bad_handle.so"}},
        {{"LIBRARY_NAME", "libcantelo_test_model_no_initialize.so"}},
        {{"LIBRARY_NAME", "libcantelo_test_model_without_run_nv.so"}},
    };
    for (const Settings& changes : cases) {
        EXPECT_EQ(Load(With(LibrarySettings(), changes)), StatusCode::IoError) << changes.begin()->second;
        ExpectEmpty(vocoder_);
    }
}

// Follows one library vocoder from load to Clear(). The vocoder functions are counted apart from
// the library's other initialize and finalize functions, whose counts must stay 0.
TEST_F(NeuralVocoderTest, ALibraryIsInitialisedWithTheSegmentAndRunThroughTheModel) {
    TestLibraryWatch watch(kVocoderLibraryFolder, kVocoderPlainLibrary);
    ASSERT_TRUE(watch.IsWatching());
    Settings settings = LibrarySettings();
    settings.erase("RUNTIME_TYPE");  // an empty runtime type means a library
    ASSERT_EQ(Load(settings), StatusCode::Success);
    EXPECT_EQ(watch.State().vocoderInitializeCalls, 1);
    EXPECT_EQ(watch.State().initializeCalls, 0);
    // The expected count comes from the same function the vocoder uses, so the test does not
    // depend on the machine's number of cores.
    EXPECT_EQ(watch.State().vocoderThreads, NeuralVocoder::GetLibraryThreadCount(std::thread::hardware_concurrency()));
    EXPECT_EQ(watch.State().vocoderSegmentLength, kSegment);
    EXPECT_EQ(watch.State().vocoderFramePeriod, kPeriod);

    NeuralVocoderModel& model = vocoder_.GetModel();
    EXPECT_EQ(model.GetModule(), vocoder_.GetModule());
    EXPECT_EQ(model.GetFrameFeatureDimension(), kFrameDimension);
    EXPECT_EQ(model.GetSampleFeatureDimension(), kSampleDimension);
    EXPECT_EQ(model.GetRecurrentFeatureDimension(), 0u);
    EXPECT_EQ(model.GetSamplingFrequency(), 48000u);
    EXPECT_EQ(model.GetFramePeriod(), kPeriod);
    EXPECT_EQ(model.GetSegmentLength(), kSegment);
    EXPECT_EQ(model.GetLeftMarginLength(), kLeft);
    EXPECT_EQ(model.GetRightMarginLength(), kRight);

    // Frame features cover the whole segment, margins included (8 * 5 = 40 values), but the output
    // covers the inner frames alone (20 samples).
    std::vector<float> frames(kSegment * kFrameDimension, 0.5f);
    std::vector<float> output(kOutputFrames * kPeriod);
    ASSERT_EQ(model.Run(true, frames, {}, {}, output), StatusCode::Success);
    EXPECT_TRUE(watch.State().lastRunContinuing);
    EXPECT_FALSE(watch.State().lastRunHadSampleFeatures);
    EXPECT_FALSE(watch.State().lastRunHadRecurrentFeatures);
    // The test library answers with the frame value plus the sample's index, so the first period
    // reads 0.5, 1.5, 2.5, 3.5.
    for (uint64_t i = 0; i < kPeriod; ++i) EXPECT_EQ(output[i], 0.5f + i);

    // Three and two values are far fewer than a segment needs, yet the library path accepts them;
    // what is observed is whether the optional buffers were passed on. The ONNX path is stricter
    // and refuses short sample features.
    ASSERT_EQ(model.Run(false, frames, std::vector<float>(3, 0.f), std::vector<float>(2, 0.f), output),
              StatusCode::Success);
    EXPECT_FALSE(watch.State().lastRunContinuing);
    EXPECT_TRUE(watch.State().lastRunHadSampleFeatures);
    EXPECT_TRUE(watch.State().lastRunHadRecurrentFeatures);

    frames[0] = -1;  // the library refuses this one
    EXPECT_EQ(model.Run(false, frames, {}, {}, output), StatusCode::IoError);

    // The second Clear() must do nothing: finalizing the same handle twice would show as a count
    // of 2.
    vocoder_.Clear();
    vocoder_.Clear();
    EXPECT_EQ(watch.State().vocoderFinalizeCalls, 1);
    EXPECT_EQ(watch.State().vocoderFinalizedHandle, kVocoderHandle);
    EXPECT_EQ(watch.State().finalizeCalls, 0);
}

// The vocoder functions are exported here under their alternative names alone. A lookup that
// stopped at the first names would already fail in Load().
TEST_F(NeuralVocoderTest, ALibraryWithOnlyTheSecondNamesIsUsedThroughThem) {
    const std::string library = "libcantelo_test_model_vocoder_fallback_names.so";
    TestLibraryWatch watch(kVocoderLibraryFolder, library);
    ASSERT_TRUE(watch.IsWatching());
    ASSERT_EQ(Load(LibrarySettings(library)), StatusCode::Success);
    EXPECT_EQ(watch.State().vocoderInitializeCalls, 1);
    std::vector<float> frames(kSegment * kFrameDimension, 2.0f);
    std::vector<float> output(kOutputFrames * kPeriod);
    EXPECT_EQ(vocoder_.GetModel().Run(false, frames, {}, {}, output), StatusCode::Success);
    EXPECT_EQ(watch.State().vocoderRuns, 1);
    // Frame value 2 plus sample index 1.
    EXPECT_EQ(output[1], 3.0f);
    // Loading again replaces the first library's model.
    ASSERT_EQ(Load(LibrarySettings(library)), StatusCode::Success);
    EXPECT_EQ(watch.State().vocoderFinalizeCalls, 1);
    EXPECT_EQ(watch.State().vocoderInitializeCalls, 2);
}

// Uses the module without a vocoder around it. It refuses to run before Load() and after Unload(),
// when its handle is 0, and it refuses empty frame features or an empty output. An output of one
// period is enough here, since the library module does not insist on room for all 20 samples.
TEST_F(NeuralVocoderTest, ALibraryModuleRefusesBuffersItCannotHandOn) {
    NeuralVocoderModule module;
    std::vector<float> frames(kSegment * kFrameDimension);
    std::vector<float> output(kPeriod);
    std::vector<float> none;
    EXPECT_FALSE(module.Run(false, frames, {}, {}, output));  // nothing loaded
    ASSERT_TRUE(module.Load(kVocoderPlainLibrary, 1, kSegment, kPeriod, {kVocoderLibraryFolder}));
    EXPECT_EQ(module.GetModelHandle(), kVocoderHandle);
    EXPECT_FALSE(module.Run(false, none, {}, {}, output));
    EXPECT_FALSE(module.Run(false, frames, {}, {}, none));
    EXPECT_TRUE(module.Run(false, frames, {}, {}, output));
    module.Unload();
    EXPECT_EQ(module.GetModelHandle(), 0);
    EXPECT_FALSE(module.Run(false, frames, {}, {}, output));
}

// Compares the model's output, sample by sample, with a reference computed in the test. No library
// folder is given because the model comes from the stream.
TEST_F(NeuralVocoderTest, AnOnnxVocoderRunsItsModelOnSampleThenFrameFeatures) {
    VoiceStreamWriter writer;
    writer.Settings(OnnxSettings()).ModelSet({ReadTestModel(kSmallModel)});
    ASSERT_EQ(vocoder_.Load(writer.Stream(), {}), StatusCode::Success);
    EXPECT_EQ(vocoder_.GetType(), 1);

    std::vector<float> frames = MakeTestInput(kSegment * kFrameDimension);
    // Five values too many are made and the first five dropped, so the sample features start
    // further along the generated input than the frame features and the two inputs are not simply
    // the same run of numbers.
    std::vector<float> samples = MakeTestInput(kSegment * kPeriod * kSampleDimension + 5);
    samples.erase(samples.begin(), samples.begin() + 5);
    std::vector<float> output(kOutputFrames * kPeriod);
    ASSERT_EQ(vocoder_.GetModel().Run(false, frames, samples, {}, output), StatusCode::Success);
    for (uint64_t i = 0; i < kOutputFrames; ++i) {
        // Output frame 0 belongs to segment row 2, just after the left margin, and output frame 4
        // to row 6; row 7 is the right margin.
        const uint64_t row = kLeft + i;
        std::vector<double> frame(frames.begin() + row * kFrameDimension, frames.begin() + (row + 1) * kFrameDimension);
        for (uint64_t l = 0; l < kPeriod; ++l) {
            // For i = 1 and l = 2 the row is 3, so the features start at (3 * 4 + 2) * 3 = 42 and
            // the result is compared with output[6].
            const auto first = samples.begin() + (row * kPeriod + l) * kSampleDimension;
            std::vector<double> sample(first, first + kSampleDimension);
            // The reference works on doubles and the output is float, hence the small tolerance.
            EXPECT_NEAR(output[i * kPeriod + l],
                        TinyVocoderSample(frame.data(), kFrameDimension, sample.data(), kSampleDimension), 1e-6)
                << i << "," << l;
        }
    }
    // The continuing flag means nothing to a model without state.
    std::vector<float> again(output.size());
    ASSERT_EQ(vocoder_.GetModel().Run(true, frames, samples, {}, again), StatusCode::Success);
    EXPECT_EQ(again, output);
}

// Every buffer is checked before the model runs. A full segment needs 8 * 4 * 3 = 96 sample
// features and room for 20 output samples, so 95 and 19 are the nearest sizes that must fail.
TEST_F(NeuralVocoderTest, AnOnnxVocoderFailsWithoutRunningOnBuffersItHasNoInputFor) {
    VoiceStreamWriter writer;
    writer.Settings(OnnxSettings()).ModelSet({ReadTestModel(kSmallModel)});
    ASSERT_EQ(vocoder_.Load(writer.Stream(), {}), StatusCode::Success);
    const std::vector<float> frames(kSegment * kFrameDimension, 0.25f);
    const std::vector<float> samples(kSegment * kPeriod * kSampleDimension, 0.25f);
    const struct {
        const char* what;
        std::vector<float> frames, samples, recurrent;
        uint64_t outputSize;
    } cases[] = {
        {"recurrent features", frames, samples, std::vector<float>(4, 0.f), kOutputFrames * kPeriod},
        {"no frame features", {}, samples, {}, kOutputFrames * kPeriod},
        {"no room for output", frames, samples, {}, 0},
        {"short output", frames, samples, {}, kOutputFrames * kPeriod - 1},
        {"short sample features", frames, std::vector<float>(samples.size() - 1), {}, kOutputFrames * kPeriod},
    };
    for (const auto& c : cases) {
        // The fill value 7 reveals a run that wrote into the output before reporting its failure.
        std::vector<float> output(c.outputSize, 7.0f);
        EXPECT_EQ(vocoder_.GetModel().Run(false, c.frames, c.samples, c.recurrent, output), StatusCode::IoError)
            << c.what;
        EXPECT_EQ(output, std::vector<float>(c.outputSize, 7.0f)) << c.what;
    }
}

// The model's shapes are fixed, so a mismatch must be found while loading rather than at the first
// run. A right margin of 2, for instance, would leave 8 - 2 - 2 = 4 output frames where the model
// produces 5.
TEST_F(NeuralVocoderTest, AnOnnxModelThatDoesNotFitTheSegmentIsRefused) {
    const struct {
        const char* what;
        Settings settings;
        std::vector<std::vector<uint8_t>> models;
    } cases[] = {
        {"other frame features",
         With(OnnxSettings(), {{"FRAME_FEATURE_DIMENSION", "6"}}),
         {ReadTestModel(kSmallModel)}},
        {"other margins", With(OnnxSettings(), {{"RIGHT_MARGIN_LENGTH", "2"}}), {ReadTestModel(kSmallModel)}},
        {"one input only", OnnxSettings(), {ReadTestModel("affine_tanh_4x3x2.onnx")}},
        {"no model", OnnxSettings(), {}},
    };
    for (const auto& c : cases) {
        VoiceStreamWriter writer;
        writer.Settings(c.settings).ModelSet(c.models);
        EXPECT_EQ(vocoder_.Load(writer.Stream(), {}), StatusCode::IoError) << c.what;
        ExpectEmpty(vocoder_);
    }
}

TEST_F(NeuralVocoderTest, ATruncatedVocoderPartFailsCleanlyAtEveryLength) {
    const std::vector<uint8_t> part = OnnxVocoderPart(OnnxSettings());
    {
        // The uncut part must load first; without this, the failures below might have a cause
        // other than the cut.
        nwsinger2::ConstMemoryStream whole(part.data(), part.size());
        ASSERT_EQ(vocoder_.Load(whole, {}), StatusCode::Success);
    }
    // Tries about 64 evenly spaced lengths, starting with 0, and not each single one: a part of
    // 10000 bytes is cut every 156 bytes. The step is at least 1 so that a short part cannot make
    // the loop endless.
    for (size_t length = 0; length < part.size(); length += std::max<size_t>(1, part.size() / 64)) {
        nwsinger2::ConstMemoryStream cut(part.data(), length);
        EXPECT_EQ(vocoder_.Load(cut, {}), StatusCode::IoError) << length;
        ExpectEmpty(vocoder_);
    }
}

// std::thread::hardware_concurrency() may return 0 when the number is unknown, which counts as one
// library thread. The thread count follows the hardware up to 4 and then stays there; spinning
// starts between 11 and 12.
TEST_F(NeuralVocoderTest, TheMachineSetsSpinningAndLibraryThreads) {
    const struct {
        unsigned hardware;
        bool spins;
        uint32_t libraryThreads;
    } cases[] = {{0, false, 1},  {1, false, 1}, {3, false, 3}, {4, false, 4},
                 {11, false, 4}, {12, true, 4}, {64, true, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(NeuralVocoder::AllowsSpinning(c.hardware), c.spins) << c.hardware;
        EXPECT_EQ(NeuralVocoder::GetLibraryThreadCount(c.hardware), c.libraryThreads) << c.hardware;
    }
}

// A missing module is a caller's mistake and throws, while a failing module gives a status. The
// exception is caught by hand because its text is checked too.
TEST(NeuralVocoderModelTest, RunningWithoutAModuleIsALogicError) {
    NeuralVocoderModel model;
    std::vector<float> output(1);
    try {
        model.Run(false, {1.0f}, {}, {}, output);
        FAIL() << "ran without a module";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "NeuralVocoderModel::Run() Not set.");
    }
}

TEST(NeuralVocoderModelTest, AFailedModuleRunIsStatusTwoAndTheFlagReachesTheModule) {
    // The model keeps a plain pointer to this object on the stack, so it must not delete it, and
    // the module has to be declared before the model to outlive it.
    ScriptedModule module;
    NeuralVocoderModel model;
    ASSERT_EQ(model.Initialize(&module, 1, 2, 3, 4, 5, 6, 1, 1), StatusCode::Success);
    std::vector<float> output(1);
    EXPECT_EQ(model.Run(true, {1.0f}, {}, {}, output), StatusCode::Success);
    EXPECT_TRUE(module.lastContinuing);
    module.succeeds = false;
    EXPECT_EQ(model.Run(false, {1.0f}, {}, {}, output), StatusCode::IoError);
    // The flag changed from true to false, so the failing run did reach the module and the status
    // is the module's answer.
    EXPECT_FALSE(module.lastContinuing);
    model.Clear();
    EXPECT_EQ(model.GetModule(), nullptr);
    EXPECT_EQ(model.GetFramePeriod(), 0u);
    EXPECT_THROW(model.Run(false, {1.0f}, {}, {}, output), std::logic_error);
}
