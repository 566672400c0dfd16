/*
 * Runs one path again and again: take the tiny voice's writer, change its settings if the case
 * needs it, load the bytes, construct a graph and look into it. The fixture owns the voice and the
 * synthesizer, and Load must come before Construct, which dereferences the voice. Construct makes
 * a new synthesizer each time, so one loaded voice can serve several sets of options. The last
 * test goes through the public facade classes instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/NWNeuralVoice.h"
#include "engine/api/NWSinger.h"
#include "engine/api/tests/ExposedSynthesizer.h"
#include "engine/api/tests/SingingFixtures.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/TinyVoice.h"
#include "engine/voice/tests/TinyVoiceWriter.h"

// The graph a synthesizer builds over the tiny voice: what it refuses before
// any node exists, the streams it offers, where its model caches are
// released, and how the output is chosen by the voice's vocoder.

using namespace nwsinger2;
using nwsinger2::testing::TinyVoice;
using nwsinger2::testing::TinyVoiceWriter;
using nwsinger2::testing::ExposedSynthesizer;
using nwsinger2::testing::singing::SingingOptions;

namespace {

class GraphConstruction : public ::testing::Test {
protected:
    // Loads the tiny voice as changed; false when it does not load.
    bool Load(const TinyVoiceWriter& writer) {
        // The stream reads straight from these bytes, so they have to stay alive until Load has
        // finished.
        const std::vector<uint8_t> bytes = writer.Bytes();
        ConstMemoryStream stream(bytes.data(), bytes.size());
        // Only the voice is replaced here. Construct must follow before the graph is looked at,
        // since the synthesizer still belongs to the voice before.
        voice_ = std::make_unique<NeuralVoice>();
        return voice_->Load(stream, {CANTELO_TEST_LIBRARY_DIR}) == StatusCode::Success;
    }

    StatusCode Construct(const Configuration& options = SingingOptions(0)) {
        synthesizer_ = std::make_unique<ExposedSynthesizer>(*voice_);
        SynthesisConfiguration configuration;
        // A configuration that fails is reported without ending the test; the returned status is
        // that of the graph's construction alone.
        EXPECT_TRUE(configuration.FromConfiguration(options, voice_->GetLabelAnalyzer(), voice_->GetLabelType()));
        return synthesizer_->Construct(configuration);
    }

    // A refused construction must leave nothing half built: no output, no timing, no named stream,
    // and a count of zero for nodes and caches together.
    void ExpectEmptyGraph() const {
        EXPECT_EQ(synthesizer_->GetOutputNode(), nullptr);
        EXPECT_EQ(synthesizer_->GetTimingGenerator(), nullptr);
        EXPECT_EQ(synthesizer_->FindParameter("LF0"), nullptr);
        EXPECT_EQ(synthesizer_->CountNodes(), 0u);
    }

    // Declared first so that it is destroyed last: the synthesizer was given the addresses of this
    // voice's parts.
    std::unique_ptr<NeuralVoice> voice_;
    std::unique_ptr<ExposedSynthesizer> synthesizer_;
};

TinyVoiceWriter Tiny(TinyVoice::Vocoder vocoder = TinyVoice::Vocoder::kNone) {
    return TinyVoice::Make(CANTELO_TEST_MODEL_DIR, TinyVoice::Runtime::kOnnx, vocoder);
}

}  // namespace

TEST_F(GraphConstruction, TheTinyVoiceBuildsEveryStream) {
    ASSERT_TRUE(Load(Tiny()));
    ASSERT_EQ(Construct(), StatusCode::Success);
    EXPECT_NE(synthesizer_->GetOutputNode(), nullptr);
    for (const char* name : {"LF0", "LF0_WITH_VIBRATO", "VIB", "ORIGINAL_VIB", "ORIGINAL_VIB_WITH_VUV", "C0", "HUSKY",
                             "SHIFTED_ALPHA", "MGC", "BAP", "PITCH_TUNE", "ORIGINAL_PITCH_TUNE"}) {
        EXPECT_NE(synthesizer_->FindParameter(name), nullptr) << name;
    }
    EXPECT_EQ(synthesizer_->FindParameter("CONTINUOUS_LF0"), nullptr) << "only for a neural vocoder";
    EXPECT_EQ(synthesizer_->FindParameter("LAT"), nullptr) << "the tiny voice has no latent features";
    // 240 samples at 48000 Hz make a frame of 5 ms.
    EXPECT_EQ(synthesizer_->GetFramePeriod(), 240u);
    EXPECT_EQ(synthesizer_->GetSamplingFrequency(), 48000u);
}

// Major and minor count together: 0.9 is built although its minor number is above 1, while 1.2 and
// 2.0 are refused. Every case must load first, so the refusal comes from the construction and not
// from reading the voice.
TEST_F(GraphConstruction, OnlyVersionsUpToOnePointOneAreBuilt) {
    const struct {
        const char* major;
        const char* minor;
        StatusCode code;
    } cases[] = {
        {"0", "9", StatusCode::Success},
        {"1", "0", StatusCode::Success},
        {"1", "1", StatusCode::Success},
        {"1", "2", StatusCode::InvalidInputError},
        {"2", "0", StatusCode::InvalidInputError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.major) + "." + c.minor);
        TinyVoiceWriter writer = Tiny();
        writer.dnnSettings["MAJOR_VERSION"] = c.major;
        writer.dnnSettings["MINOR_VERSION"] = c.minor;
        ASSERT_TRUE(Load(writer));
        EXPECT_EQ(Construct(), c.code);
        if (c.code != StatusCode::Success) ExpectEmptyGraph();
    }
}

TEST_F(GraphConstruction, ALanguageWithoutItsContextModelIsRefusedBeforeAnyNode) {
    TinyVoiceWriter writer = Tiny();
    for (const char* key : {"ja_JP_UNIQUE_CTXNN_NUM_INPUT_DIMENSIONS", "ja_JP_UNIQUE_CTXNN_NUM_OUTPUT_DIMENSIONS",
                            "ja_JP_UNIQUE_CTXNN_SEGMENT_LENGTH"}) {
        writer.dnnSettings.erase(key);
    }
    // The voice still adds up: its own phoneme contexts take the place of
    // the context model's output in the FFNN's input.
    writer.dnnSettings["PHONEME_CONTEXT_DIMENSIONS"] = std::to_string(TinyVoice::kUniqueOutputs);
    ASSERT_TRUE(Load(writer));
    // Makes sure the model really is missing from a voice that loaded, so that the error below can
    // be put down to it.
    ASSERT_EQ(voice_->GetDnnVoice().GetModuleManager().GetModel(DnnModuleKind::UNIQUE_CTXNN, 1), nullptr);
    EXPECT_EQ(Construct(), StatusCode::InvalidInputError);
    ExpectEmptyGraph();
}

TEST_F(GraphConstruction, TheVocoderTypeChoosesTheOutput) {
    ASSERT_TRUE(Load(Tiny(TinyVoice::Vocoder::kOnnx)));
    ASSERT_EQ(Construct(), StatusCode::Success);
    EXPECT_NE(synthesizer_->FindParameter("CONTINUOUS_LF0"), nullptr);
    EXPECT_NE(synthesizer_->GetOutputNode(), nullptr);

    // An unknown vocoder type is refused once every stream is built, and the
    // graph is cleared.
    TinyVoiceWriter writer = Tiny();
    // Starts from the settings of a working vocoder and changes only the type, so nothing else can
    // cause the refusal.
    TinyVoiceWriter::Settings settings = TinyVoice::VocoderSettings(TinyVoice::Vocoder::kOnnx);
    settings["NEURAL_VOCODER_TYPE"] = "3";
    writer.vocoderPart = TinyVoiceWriter::VocoderPart(
        settings, {TinyVoice::Model(CANTELO_TEST_MODEL_DIR, "vocoder_s40_a4_z4_n240_c40_f3.onnx")}, true);
    ASSERT_TRUE(Load(writer));
    // The unknown type passes loading unchanged. Construct then answers with IoError, where the
    // early refusals above give InvalidInputError.
    ASSERT_EQ(voice_->GetNeuralVocoder().GetType(), 3);
    EXPECT_EQ(Construct(), StatusCode::IoError);
    ExpectEmptyGraph();
}

// The same option is given to both voices. The tiny voice, being mixed, follows it and reports 2;
// the one set to mlsa_filter_based ignores it and reports 3.
TEST_F(GraphConstruction, TheExcitationTypeIsTheVoicesUnlessItSaysMixed) {
    Configuration options = SingingOptions(0);
    options.Set("SYNTHESIZER_EXCITATION_TYPE", "fast_mixed");
    ASSERT_TRUE(Load(Tiny()));
    ASSERT_EQ(Construct(options), StatusCode::Success);
    EXPECT_EQ(synthesizer_->ExcitationType(), 2) << "a mixed voice takes the option";

    TinyVoiceWriter writer = Tiny();
    writer.dnnSettings["EXCITATION_TYPE"] = "mlsa_filter_based";
    ASSERT_TRUE(Load(writer));
    ASSERT_EQ(Construct(options), StatusCode::Success);
    EXPECT_EQ(synthesizer_->ExcitationType(), 3) << "the voice's own kind stays";
}

TEST_F(GraphConstruction, ModelCachesAreReleasedByTheStageThePipelineAsks) {
    ASSERT_TRUE(Load(Tiny()));
    for (const bool after : {false, true}) {
        SCOPED_TRACE(after ? "stretch after generation" : "stretch in generation");
        Configuration options = SingingOptions(0);
        options.Set("SYNTHESIZER_PIPELINE_TYPE", after ? "stretch_after_generation" : "stretch_in_generation");
        ASSERT_EQ(Construct(options), StatusCode::Success);
        EXPECT_TRUE(synthesizer_->InStage(0, synthesizer_->FfnnCache()));
        // Only the two CNN caches move with the pipeline type, to stage 1 when stretching comes
        // after generation and stage 3 when it happens within it. The FFNN cache is in stage 0
        // either way.
        const uint32_t stage = after ? 1 : 3;
        EXPECT_TRUE(synthesizer_->InStage(stage, synthesizer_->Cnn1Cache()));
        EXPECT_TRUE(synthesizer_->InStage(stage, synthesizer_->Cnn2Cache()));
    }
}

// Two prefetchers are there whatever the options. The other three need both workers and
// prefetching times: four workers with the times at 0 give 2, with the usual times 2 + 3 = 5, and
// no workers give 2 again.
TEST_F(GraphConstruction, WithoutPrefetchingTimesOnlyTheModelInputsArePrefetched) {
    ASSERT_TRUE(Load(Tiny()));
    Configuration options = SingingOptions(4);
    for (const char* key : {"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "SYNTHESIZER_PRENET_INPUT_PREFETCHING_TIME",
                            "SYNTHESIZER_EXCITATION_PREFETCHING_TIME", "SYNTHESIZER_VOCODER_PREFETCHING_TIME"}) {
        options.Set(key, "0");
    }
    ASSERT_EQ(Construct(options), StatusCode::Success);
    EXPECT_EQ(synthesizer_->CountPrefetchers(), 2u) << "the CNN2 input and the band values";
    ASSERT_EQ(Construct(SingingOptions(4)), StatusCode::Success);
    EXPECT_EQ(synthesizer_->CountPrefetchers(), 5u) << "and the excitation's pitch, the excitation and the vocoder output";
    ASSERT_EQ(Construct(SingingOptions(0)), StatusCode::Success);
    EXPECT_EQ(synthesizer_->CountPrefetchers(), 2u) << "without workers only the model inputs, as without the times";
}

TEST_F(GraphConstruction, AConstructionBuildsAfreshAndTheVoiceBuildsThroughTheFacadesBuilder) {
    ASSERT_TRUE(Load(Tiny()));
    ASSERT_EQ(Construct(), StatusCode::Success);
    const uint64_t nodes = synthesizer_->CountNodes();
    SynthesisConfiguration configuration;
    ASSERT_TRUE(configuration.FromConfiguration(SingingOptions(0), voice_->GetLabelAnalyzer(), 1));
    // Called on the same synthesizer, unlike the fixture's Construct, which would make a new one.
    // If the first graph were kept, its nodes would add to the count.
    ASSERT_EQ(synthesizer_->Construct(configuration), StatusCode::Success);
    EXPECT_EQ(synthesizer_->CountNodes(), nodes) << "the first graph was reset";

    nwsinger2::testing::singing::LoadedTinyVoice loaded;
    // The caller owns the synthesizer that CreateSynthesizer returns, hence the unique_ptr.
    std::unique_ptr<ISynthesizer> built(loaded.Voice().CreateSynthesizer(SingingOptions(0)));
    EXPECT_NE(dynamic_cast<DnnSynthesizer*>(built.get()), nullptr);
}

// The version is one that construction refuses but loading accepts, so the failure first shows
// when a synthesizer is asked for: a null pointer from the voice, and code 1 from the singer.
TEST(GraphConstructionThroughTheFacade, ASingerOverAVoiceWhoseGraphIsRefusedGetsNoSynthesizer) {
    TinyVoiceWriter writer = Tiny();
    writer.dnnSettings["MAJOR_VERSION"] = "1";
    writer.dnnSettings["MINOR_VERSION"] = "2";
    const nwsinger2::testing::ScratchFolder folder;
    const std::string path = folder.File("graph-refused-voice.bin");
    writer.WriteFile(path);
    NWNeuralVoice voice;
    ASSERT_EQ(voice.Load(path, {CANTELO_TEST_LIBRARY_DIR}), 0) << "the voice itself loads";
    // The voice has been read by now, and the calls below work without its file.
    std::remove(path.c_str());
    EXPECT_EQ(voice.GetVoice().CreateSynthesizer(SingingOptions(0)), nullptr);
    NWSinger singer;
    EXPECT_EQ(singer.Initialize(&voice, nullptr), 1) << "no synthesizer";

    nwsinger2::testing::singing::LoadedTinyVoice good;
    // The same singer is used again, which shows that a failed Initialize does not keep it from
    // taking a good voice later.
    EXPECT_EQ(singer.Initialize(&good.Facade(), nullptr), 0);
}
