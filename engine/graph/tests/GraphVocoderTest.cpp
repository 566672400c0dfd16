/*
 * Checks the end of the graph, from the excitation to the node that gives the samples. Voice
 * settings and configuration options decide between an MLSA filter, its two-band form and a neural
 * vocoder, and add prefetchers, skippers, a fade-out, an equaliser or an excitation prenet. The
 * tests build complete graphs, then look for nodes by type and count, or sing and check that the
 * samples are not silent. A choice that cannot be met shows up as a nonzero status of the build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/graph/tests/TinyGraph.h"
#include "engine/synthesizer/ParameterChangerAccordingToStyle.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/vocoder/BasicNeuralVocoder.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/ExcitationPrenet.h"
#include "engine/vocoder/FadeOutMaker.h"
#include "engine/vocoder/MlsaFilter.h"
#include "engine/vocoder/TwoBandMlsaFilterAdapter.h"
#include "engine/vocoder/Vocoder.h"
#include "engine/voice/GenerationSkipper.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The tiny voice with some settings changed, built up to its output.
struct Built : GraphOverVoice {
    // Voice settings are fixed here, before the voice is loaded. Options are set on the
    // configuration member afterwards and must be in place before Build, which reads them. With no
    // vocoder given, the graph takes the MLSA way.
    explicit Built(const TinyVoiceWriter::Settings& changes = {},
                   TinyVoice::Vocoder vocoder = TinyVoice::Vocoder::kNone)
        : GraphOverVoice(
              WithSettings(TinyVoice::Make(CANTELO_TEST_MODEL_DIR, TinyVoice::Runtime::kOnnx, vocoder), changes)) {}

    StatusCode Build() { return BuildTo(Depth::kAll); }
};

// Gives 0 for no frames or pure silence and more for any audible sample: {0.5, -0.5} gives 0.5.
// Squaring keeps samples of opposite sign from cancelling out.
double Energy(const Frames& frames) {
    double energy = 0.0;
    for (const auto& frame : frames) {
        for (double sample : frame) energy += sample * sample;
    }
    return energy;
}

}  // namespace

TEST(GraphVocoder, TheMlsaWayEndsInAVocoderOverTheExcitation) {
    Built built;
    ASSERT_EQ(built.Build().GetCode(), 0);
    TinyGraph& graph = *built.graph;
    EXPECT_NE(graph.GetExcitation(), nullptr);
    EXPECT_NE(dynamic_cast<MlsaFilter*>(graph.GetVocoderFilter()), nullptr);
    EXPECT_NE(dynamic_cast<Vocoder*>(graph.GetOutputNode()), nullptr);
    EXPECT_EQ(graph.CountNodes<ExcitationGenerator>(), 1u);
    EXPECT_EQ(graph.CountNodes<GenerationSkipper>(), 0u) << "no patterns, no skipper";
    EXPECT_EQ(graph.CountNodes<FadeOutMaker>(), 0u);
    // With every prefetching time 0 only the CNN2 input and the aperiodicity
    // are prefetched.
    EXPECT_EQ(graph.CountNodes<ParameterPrefetcher<double>>(), 2u);
}

TEST(GraphVocoder, TheTwoBandFilterTakesOnly48kHzWith240SampleFrames) {
    Built twoBand(TinyVoiceWriter::Settings{{"DEFAULT_MLSA_TYPE", "twoband"}});
    ASSERT_EQ(twoBand.Build().GetCode(), 0);
    EXPECT_NE(dynamic_cast<TwoBandMlsaFilterAdapter*>(twoBand.graph->GetVocoderFilter()), nullptr);

    // The same filter type with another sampling frequency is refused with code 5; the build does
    // not quietly fall back to the standard filter.
    Built other(TinyVoiceWriter::Settings{{"DEFAULT_MLSA_TYPE", "twoband"}, {"SAMPLING_FREQUENCY", "44100"}});
    EXPECT_EQ(other.Build().GetCode(), 5);

    // A given excitation is filtered by the standard filter whatever the type.
    Built given(TinyVoiceWriter::Settings{{"DEFAULT_MLSA_TYPE", "twoband"}, {"SAMPLING_FREQUENCY", "44100"}});
    // The voice settings are those just refused, so this build succeeds only because the given
    // excitation takes the two-band filter out of play.
    given.configuration.useGivenExcitation = true;
    given.configuration.vocoderPrefetchingTime = 0.5;
    ASSERT_EQ(given.Build().GetCode(), 0);
    EXPECT_NE(dynamic_cast<MlsaFilter*>(given.graph->GetVocoderFilter()), nullptr);
    EXPECT_EQ(given.graph->GetExcitation(), nullptr);
    EXPECT_EQ(given.graph->CountNodes<ExcitationGenerator>(), 0u);
    EXPECT_NE(dynamic_cast<Vocoder*>(given.graph->GetOutputNode()), nullptr);
    // A vocoder prefetching time of 0.5 s was asked for above and still adds no prefetcher; the
    // two are those that every other MLSA graph here has.
    EXPECT_EQ(given.graph->CountNodes<ParameterPrefetcher<double>>(), 2u) << "nothing reads ahead of the caller";

    // The option chooses before the voice.
    Built option;
    // The voice names no filter type, and on its own it gets the standard filter, so the two-band
    // filter can only come from this option.
    option.configuration.mlsaType = MlsaType::TwoBand;
    ASSERT_EQ(option.Build().GetCode(), 0);
    EXPECT_NE(dynamic_cast<TwoBandMlsaFilterAdapter*>(option.graph->GetVocoderFilter()), nullptr);
}

TEST(GraphVocoder, ThePadeOrderOfTheVoiceGoesToTheFilter) {
    const struct {
        const char* order;
        // The order is held between 4 and 7, so 2 becomes 4, 9 becomes 7 and 6 stays. 0 is not
        // raised to 4 but selects 5.
        uint64_t expected;
    } cases[] = {{"0", 5}, {"9", 7}, {"2", 4}, {"6", 6}};
    for (const auto& c : cases) {
        Built built(TinyVoiceWriter::Settings{{"PADE_ORDER", c.order}});
        ASSERT_EQ(built.Build().GetCode(), 0) << c.order;
        auto* filter = dynamic_cast<MlsaFilter*>(built.graph->GetVocoderFilter());
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->GetPadeOrder(), c.expected) << c.order;
    }
}

TEST(GraphVocoder, AGammaOtherThanZeroEmptiesTheGraph) {
    Built built(TinyVoiceWriter::Settings{{"GAMMA", "1"}});
    EXPECT_EQ(built.Build().GetCode(), 2);
    // The failed build must leave nothing behind: neither nodes nor registered names nor an output
    // node, so that no lookup can return a pointer into a half-built graph.
    EXPECT_EQ(built.graph->GetNodeCount(), 0u);
    EXPECT_EQ(built.graph->FindParameter("MGC"), nullptr);
    EXPECT_EQ(built.graph->GetOutputNode(), nullptr);
}

TEST(GraphVocoder, PrefetchHorizonsFollowTheirTimesAndFloors) {
    struct Case {
        double excitation;
        double vocoder;
        uint64_t prefetchers;
        // Horizon in frames of the prefetcher built last. When both times are set this is the
        // vocoder's, so the last case expects 0.5 s * 200 = 100 and not the excitation's 200.
        uint64_t lastHorizon;
    };
    // 0.01 s is 2 frames; the excitation is prefetched at least half a CNN2
    // segment (400 / 2) ahead, the vocoder output exactly as asked.
    const Case cases[] = {
        {0.0, 0.0, 2, 800}, {0.01, 0.0, 3, 200}, {2.0, 0.0, 3, 400}, {0.0, 0.01, 3, 2}, {0.01, 0.5, 4, 100}};
    // Traced at 200 frames a second: an excitation time of 0.01 s gives 2 frames, raised to the
    // floor of 200, while 2.0 s gives 400 and stays. A vocoder time of 0.01 s stays at 2 since it
    // has no floor. With both times 0, the last of the two standing prefetchers shows its own 800.
    for (const Case& c : cases) {
        Built built;
        built.configuration.excitationPrefetchingTime = c.excitation;
        built.configuration.vocoderPrefetchingTime = c.vocoder;
        ASSERT_EQ(built.Build().GetCode(), 0);
        EXPECT_EQ(built.graph->CountNodes<ParameterPrefetcher<double>>(), c.prefetchers)
            << c.excitation << " " << c.vocoder;
        ASSERT_NE(built.graph->GetLastPrefetcher(), nullptr);
        EXPECT_EQ(built.graph->GetLastPrefetcher()->GetHorizon(), c.lastHorizon) << c.excitation << " " << c.vocoder;
    }
}

TEST(GraphVocoder, SkippingPatternsPutASkipperBeforeEveryPrefetcherAndAtTheEnd) {
    Built built;
    built.configuration.generationSkippingPatterns = "*-pau+*[2-4],*-sil+*";
    built.configuration.excitationPrefetchingTime = 0.01;
    built.configuration.vocoderPrefetchingTime = 0.01;
    ASSERT_EQ(built.Build().GetCode(), 0);
    EXPECT_EQ(built.graph->CountNodes<GenerationSkipper>(), 3u);
    // One of the three skippers is the output node itself, so whatever the caller reads has passed
    // through a skipper.
    EXPECT_NE(dynamic_cast<GenerationSkipper*>(built.graph->GetOutputNode()), nullptr);
}

TEST(GraphVocoder, SkippingPatternsThatCannotBeParsedFailTheConstruction) {
    Built option;
    // The range runs backwards, from 3 to 1, which makes the pattern invalid. The status tells
    // where it came from: code 5 for the configuration option, code 2 for the voice setting below.
    option.configuration.generationSkippingPatterns = "*-sil+*[3-1]";
    EXPECT_EQ(option.Build().GetCode(), 5);

    Built voice(TinyVoiceWriter::Settings{{"SKIPPING_PATTERNS", "*-sil+*[3-1]"}});
    EXPECT_EQ(voice.Build().GetCode(), 2);
}

TEST(GraphVocoder, FadeOutEqualiserAndVolumeJoinTheTail) {
    Built built(TinyVoiceWriter::Settings{{"VOLUME", "0.5"}});
    built.configuration.fadeOutFrames = 10;
    built.configuration.equalization = true;
    ASSERT_EQ(built.Build().GetCode(), 0);
    // Both nodes exist only because they were asked for; the plain graph in the first test has no
    // FadeOutMaker.
    EXPECT_EQ(built.graph->CountNodes<FadeOutMaker>(), 1u);
    EXPECT_EQ(built.graph->CountNodes<ParameterChangerAccordingToStyle>(), 1u);
    ASSERT_TRUE(built.graph->Sing(SongLabel()));
    // Half volume and a fade of 10 frames must still leave some sound in the first 40 frames.
    EXPECT_GT(Energy(built.graph->ReadNode(*built.graph->GetOutputNode(), 40, 240)), 0.0);
}

TEST(GraphVocoder, TheNeuralVocoderReadsTheStreamsAndRefusesTheTwoBandFilter) {
    Built built({}, TinyVoice::Vocoder::kOnnx);
    ASSERT_EQ(built.Build().GetCode(), 0);
    TinyGraph& graph = *built.graph;
    EXPECT_NE(graph.FindParameter("CONTINUOUS_LF0"), nullptr);
    // The neural vocoder takes the place of the excitation, the filter and the vocoder node in
    // one, so the two getters below must return null.
    EXPECT_NE(dynamic_cast<BasicNeuralVocoder*>(graph.GetOutputNode()), nullptr);
    EXPECT_EQ(graph.GetExcitation(), nullptr);
    EXPECT_EQ(graph.GetVocoderFilter(), nullptr);
    // The aperiodicity is split over two features, BAP0 with 1 column and BAP1 with 4, and the
    // dimension counts both.
    EXPECT_EQ(graph.GetBapDimension(), 5u);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    const Frames samples = graph.ReadNode(*graph.GetOutputNode(), 40, 240);
    ASSERT_EQ(samples.size(), 40u);
    EXPECT_GT(Energy(samples), 0.0);

    Built twoBand({}, TinyVoice::Vocoder::kOnnx);
    // The MLSA type means nothing to a neural vocoder, yet asking for the two-band filter is
    // refused with code 5 and not ignored.
    twoBand.configuration.mlsaType = MlsaType::TwoBand;
    EXPECT_EQ(twoBand.Build().GetCode(), 5);
}

namespace {

// The tiny voice with 2 latent columns out of CNN2 and an excitation prenet
// that reads them with the excitation.
TinyVoiceWriter WithExcitationPrenet() {
    TinyVoiceWriter writer = TinyVoice::Make(CANTELO_TEST_MODEL_DIR);
    // Names and dimensions pair up by position, so LAT and its 2 have to be inserted at the same
    // place in both lists. Together they describe 2 + 3 + 1 + 1 + 29 + 2 + 4 = 42 columns.
    writer.dnnSettings["ACOUSTIC_FEATURES"] = "LF0,VIB,MGC0,BAP0,MGC1,LAT,BAP1";
    writer.dnnSettings["ACOUSTIC_FEATURE_DIMENSIONS"] = "2,3,1,1,29,2,4";
    // The prenet's features must agree with the voice: LAT has 2 columns here and in the list
    // above. 48000 / 240 gives the 200 frames a second used in the test, and the segment length of
    // 40 sets the smallest prefetch.
    const TinyVoiceWriter::Settings prenet = {
        {"NEURAL_VOCODER_TYPE", "2"},         {"RUNTIME_TYPE", "onnxruntime"},  {"ACOUSTIC_FEATURES", "LAT"},
        {"ACOUSTIC_FEATURE_DIMENSIONS", "2"}, {"FRAME_FEATURE_DIMENSION", "2"}, {"SAMPLE_FEATURE_DIMENSION", "1"},
        {"SAMPLING_FREQUENCY", "48000"},      {"FRAME_PERIOD", "240"},          {"SEGMENT_LENGTH", "40"},
        {"LEFT_MARGIN_LENGTH", "4"},          {"RIGHT_MARGIN_LENGTH", "4"}};
    writer.vocoderPart = TinyVoiceWriter::VocoderPart(
        prenet, {TinyVoice::Model(CANTELO_TEST_MODEL_DIR, "vocoder_s40_a4_z4_n240_c2_f1.onnx")}, true);
    return writer;
}

}  // namespace

TEST(GraphVocoder, AnExcitationPrenetRefinesTheExcitationAheadOfTheVocoder) {
    struct Case {
        double prenetTime;
        uint64_t prefetchers;
    };
    // 0.01 s is 2 frames, raised to the prenet's 40-frame segment.
    const Case cases[] = {{0.0, 2}, {0.01, 3}};
    for (const Case& c : cases) {
        // Loads the voice directly, since Built can only change settings and this voice also needs
        // a vocoder part.
        LoadedVoice voice(WithExcitationPrenet());
        ASSERT_EQ(voice.status.GetCode(), 0);
        TinyGraph graph(voice.voice);
        SynthesisConfiguration configuration = SingingConfiguration(voice.voice);
        configuration.prenetInputPrefetchingTime = c.prenetTime;
        ASSERT_EQ(graph.BuildAll(configuration).GetCode(), 0);
        EXPECT_NE(graph.FindParameter("LAT"), nullptr);
        EXPECT_EQ(graph.CountNodes<ExcitationPrenet>(), 1u);
        // The prenet works on the excitation and does not replace it, so the excitation is still
        // there, unlike with the neural vocoder.
        EXPECT_NE(graph.GetExcitation(), nullptr);
        EXPECT_EQ(graph.CountNodes<ParameterPrefetcher<double>>(), c.prefetchers) << c.prenetTime;
        // Without a prenet time the last prefetcher is one of the two standing ones, whose horizon
        // has nothing to do with the prenet.
        if (c.prenetTime != 0.0) {
            EXPECT_EQ(graph.GetLastPrefetcher()->GetHorizon(), 40u);
        }
        ASSERT_TRUE(graph.Sing(SongLabel()));
        const Frames samples = graph.ReadNode(*graph.GetOutputNode(), 40, 240);
        ASSERT_EQ(samples.size(), 40u);
        EXPECT_GT(Energy(samples), 0.0);
    }
}
