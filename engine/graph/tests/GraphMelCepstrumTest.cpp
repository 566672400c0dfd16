/*
 * Checks how the graph builds its mel-cepstrum, alpha and aperiodicity streams from the outputs of
 * the CNN1 and CNN2 models, and which optional nodes join them. Most tests change a few voice
 * settings or configuration fields, build a MelCepstrumGraph to the depth they need, and then
 * count nodes or sing a label and compare streams frame by frame. Configuration fields have to be
 * set before Build(), since they decide which nodes are created. Some tests run the building steps
 * by hand instead, so that a failure can be provoked between two of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/tests/TinyGraph.h"
#include "engine/synthesizer/FirstHarmonicSuppressor.h"
#include "engine/synthesizer/McepBapConverter.h"
#include "engine/synthesizer/McepPowerDenormalizer.h"
#include "engine/synthesizer/NoiseGate.h"
#include "engine/synthesizer/ParameterCompressor.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/synthesizer/SpectrumChanger.h"
#include "engine/synthesizer/TimeStretcher.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/vocoder/MlsaCheck.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The tiny voice with some settings changed, built through its CNN2 streams.
struct MelCepstrumGraph : GraphOverVoice {
    explicit MelCepstrumGraph(const TinyVoiceWriter::Settings& changes = {})
        : GraphOverVoice(WithSettings(TinyVoiceWithModels(), changes)) {}

    // Up to the CNN1 streams when cnn1Only, else through the CNN2 streams.
    StatusCode Build(bool cnn1Only = false) { return BuildTo(cnn1Only ? Depth::kCnn1Streams : Depth::kCnn2Streams); }
};

// The CNN2 model's output of the first count frames.
Frames Cnn2Output(TinyGraph& graph, uint64_t count) {
    // Reads the model's cache directly, before later nodes change the values, which gives the
    // tests a reference for the finished streams. The graph creates and keeps the reader, so
    // nothing is deleted here.
    IRandomAccessParameter<double>* reader =
        graph.CreateCacheReader(graph.GetCnn2Cache(), graph.GetCursor(), graph.GetCursor());
    return graph.ReadNode(*reader, count, TinyVoice::kCnn2Outputs);
}

}  // namespace

TEST(GraphMelCepstrum, TheMelCepstrumIsThePowerStreamJoinedToTheCnn2Coefficients) {
    MelCepstrumGraph built;
    ASSERT_EQ(built.Build().GetCode(), 0);
    TinyGraph& graph = *built.graph;
    EXPECT_EQ(graph.GetFeatureDimension("MGC"), TinyVoice::kMelCepstrumWidth);
    // A missing stream shows as a null lookup, not as an error of the build.
    EXPECT_EQ(graph.FindParameter("LAT"), nullptr) << "the voice has no LAT";
    EXPECT_NE(graph.FindOverwriter("C0"), nullptr);
    EXPECT_EQ(graph.FindOverwriter("HUSKY"), nullptr);
    EXPECT_EQ(graph.FindOverwriter("ALPHA"), nullptr);
    EXPECT_EQ(graph.CountNodes<MlsaCheck>(), 0u);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    const Frames mgc = graph.ReadStream("MGC", 30, TinyVoice::kMelCepstrumWidth);
    const Frames c0 = graph.ReadStream("C0", 30, 1);
    const Frames cnn2 = Cnn2Output(graph, 30);
    ASSERT_EQ(mgc.size(), 30u);
    ASSERT_EQ(cnn2.size(), 30u);
    for (uint64_t f = 0; f < mgc.size(); ++f) {
        EXPECT_DOUBLE_EQ(mgc[f][0], c0[f][0]) << f;
        // The power takes column 0, so the CNN2 columns move up by one: mgc column 1 is CNN2
        // column 0, column 2 is CNN2 column 1, and so on.
        for (uint64_t c = 1; c < TinyVoice::kMelCepstrumWidth; ++c) EXPECT_DOUBLE_EQ(mgc[f][c], cnn2[f][c - 1]) << f << " " << c;
    }
}

TEST(GraphMelCepstrum, APowerMelCepstrumAddsThePowerToItsFirstCoefficient) {
    MelCepstrumGraph built(TinyVoiceWriter::Settings{{"ACOUSTIC_FEATURES", "LF0,VIB,PMGC0,BAP0,PMGC1,BAP1"}});
    ASSERT_EQ(built.Build().GetCode(), 0);
    TinyGraph& graph = *built.graph;
    // One column fewer than the plain mel-cepstrum has, because the power is added into the first
    // coefficient instead of standing in a column of its own.
    EXPECT_EQ(graph.GetFeatureDimension("MGC"), TinyVoice::kMelCepstrumWidth - 1);
    EXPECT_EQ(graph.CountNodes<McepPowerDenormalizer>(), 1u);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    const Frames mgc = graph.ReadStream("MGC", 30, TinyVoice::kMelCepstrumWidth - 1);
    const Frames c0 = graph.ReadStream("C0", 30, 1);
    const Frames cnn2 = Cnn2Output(graph, 30);
    ASSERT_EQ(mgc.size(), 30u);
    for (uint64_t f = 0; f < mgc.size(); ++f) {
        // Here the CNN2 columns are not moved: column 0 is the sum of both sources, and column 5
        // stays CNN2 column 5. The sum gets a tolerance, the copied column does not.
        EXPECT_NEAR(mgc[f][0], cnn2[f][0] + c0[f][0], 1e-12) << f;
        EXPECT_DOUBLE_EQ(mgc[f][5], cnn2[f][5]) << f;
    }
}

TEST(GraphMelCepstrum, OnlyAPowerMelCepstrumOf41GivesAMelCepstrumOf40) {
    TinyVoiceWriter writer;
    writer.dnnSettings["ACOUSTIC_FEATURES"] = "PMGC";
    writer.dnnSettings["ACOUSTIC_FEATURE_DIMENSIONS"] = "41";
    LoadedVoice voice(writer);
    ASSERT_EQ(voice.status.GetCode(), 0);
    // Nothing is built here. The widths follow from the voice's settings alone, so they can be
    // asked for on a fresh graph.
    TinyGraph graph(voice.voice);
    // The same 41 columns count as 40 under the name MGC and as 41 under PMGC.
    EXPECT_EQ(graph.GetFeatureDimension("MGC"), 40u);
    EXPECT_EQ(graph.GetFeatureDimension("PMGC"), 41u);
}

TEST(GraphMelCepstrum, TheAlphaChangeMovesEachEmotionWithinItsRange) {
    MelCepstrumGraph built(TinyVoiceWriter::Settings{{"ALPHA", "0.55"}, {"MIN_ALPHA", "0.50"}, {"MAX_ALPHA", "0.60"}});
    ASSERT_EQ(built.Build().GetCode(), 0);
    TinyGraph& graph = *built.graph;
    ASSERT_TRUE(graph.Sing(SongLabel()));
    // The change runs from -1 to 1 and moves alpha from the voice's own value towards MIN_ALPHA or
    // MAX_ALPHA in proportion. For 0.5 that is 0.55 + 0.5 * (0.60 - 0.55) = 0.575, and -1 lands
    // exactly on 0.50.
    const struct {
        double change;
        double alpha;
    } cases[] = {{-1.0, 0.50}, {0.0, 0.55}, {0.5, 0.575}, {1.0, 0.60}};
    for (const auto& c : cases) {
        // The graph is neither rebuilt nor sung again between the cases: a new value of global
        // parameter 3 has to show in the next read.
        ASSERT_TRUE(graph.SetGlobalParameter(3, c.change));
        const Frames alpha = graph.ReadStream("SHIFTED_ALPHA", 5, 1);
        ASSERT_EQ(alpha.size(), 5u);
        for (const auto& frame : alpha) EXPECT_NEAR(frame[0], c.alpha, 1e-12) << c.change;
    }
}

TEST(GraphMelCepstrum, ForcedFrameParametersGiveHuskinessAndAlphaOverwriters) {
    MelCepstrumGraph built;
    // Must be set before Build(), which is where the overwriters are made. With the default
    // configuration both lookups give null.
    built.configuration.forcedFrameParameters = true;
    ASSERT_EQ(built.Build().GetCode(), 0);
    EXPECT_NE(built.graph->FindOverwriter("HUSKY"), nullptr);
    EXPECT_NE(built.graph->FindOverwriter("ALPHA"), nullptr);
}

TEST(GraphMelCepstrum, TheAperiodicityWidthsDecideTheBuild) {
    // The field husky holds the status code expected from the build, with 0 for success. In each
    // case the first four widths sum to 7 and the last two to 35, for example 2+3+1+1 and 13+22,
    // so the cases differ in how the columns are divided and not in their totals.
    struct Case {
        const char* features;
        const char* dimensions;
        int husky;
    };
    // CNN1 gives 7 columns and CNN2 35 whatever the names say.
    const Case cases[] = {
        {"LF0,VIB,MGC0,BAP0,MGC1,BAP1", "2,2,1,2,31,4", 5},  // BAP0 of two columns
        {"LF0,VIB,MGC0,X,MGC1,BAP", "2,3,1,1,4,31", 2},      // bands without BAP0 but not 22
        {"LF0,VIB,MGC0,X,MGC1,Y", "2,3,1,1,31,4", 2},        // no BAP at all
        {"LF0,VIB,MGC0,X,MGC1,BAP", "2,3,1,1,13,22", 0},     // 22 bands
    };
    for (const Case& c : cases) {
        MelCepstrumGraph built(TinyVoiceWriter::Settings{{"ACOUSTIC_FEATURES", c.features},
                                                    {"ACOUSTIC_FEATURE_DIMENSIONS", c.dimensions}});
        // The voice itself must load, so that a code other than 0 below comes from building the
        // graph.
        ASSERT_EQ(built.voice.status.GetCode(), 0) << c.features;
        // The codes already appear at the CNN1 streams, so the build stops there and needs no CNN2
        // streams.
        EXPECT_EQ(built.Build(true).GetCode(), c.husky) << c.features << " " << c.dimensions;
    }
}

TEST(GraphMelCepstrum, TheUsersHuskinessShiftsTheMiddleBands) {
    MelCepstrumGraph built(TinyVoiceWriter::Settings{{"ACOUSTIC_FEATURES", "LF0,VIB,MGC0,X,MGC1,BAP"},
                                                {"ACOUSTIC_FEATURE_DIMENSIONS", "2,3,1,1,13,22"},
                                                {"BAP_SHIFT_BEGIN_INDEX", "3"},
                                                {"BAP_SHIFT_END_INDEX", "7"}});
    ASSERT_EQ(built.Build().GetCode(), 0);
    TinyGraph& graph = *built.graph;
    ASSERT_TRUE(graph.Sing(SongLabel()));
    const Frames before = graph.ReadStream("BAP", 20, 22);
    ASSERT_EQ(before.size(), 20u);
    // Global parameter 13 works against the bands: a value of -0.25 raises them by 0.25.
    ASSERT_TRUE(graph.SetGlobalParameter(13, -0.25));
    const Frames after = graph.ReadStream("BAP", 20, 22);
    ASSERT_EQ(after.size(), 20u);
    for (uint64_t f = 0; f < after.size(); ++f) {
        for (uint64_t band = 0; band < 22; ++band) {
            // The end index is exclusive, so settings 3 and 7 shift bands 3, 4, 5 and 6 and leave
            // the other 18 as they were.
            const bool shifted = band >= 3 && band < 7;
            // The shifted value is held within 0 to 1: a band of 0.5 becomes 0.75, and one of 0.9
            // becomes 1.0 rather than 1.15.
            const double expected = shifted ? std::clamp(before[f][band] + 0.25, 0.0, 1.0) : before[f][band];
            EXPECT_NEAR(after[f][band], expected, 1e-12) << f << " " << band;
        }
    }
}

TEST(GraphMelCepstrum, AnEmptyBandShiftRangeLeavesNoAperiodicityForTheExcitation) {
    MelCepstrumGraph built(TinyVoiceWriter::Settings{{"ACOUSTIC_FEATURES", "LF0,VIB,MGC0,X,MGC1,BAP"},
                                                {"ACOUSTIC_FEATURE_DIMENSIONS", "2,3,1,1,13,22"},
                                                {"BAP_SHIFT_BEGIN_INDEX", "4"},
                                                {"BAP_SHIFT_END_INDEX", "4"}});
    // Equal begin and end indexes do not fail this build. The BAP stream is simply not registered,
    // and the lack surfaces when the excitation is constructed.
    ASSERT_EQ(built.Build().GetCode(), 0);
    EXPECT_EQ(built.graph->FindParameter("BAP"), nullptr);
    // Called by hand because Build() ends with the CNN2 streams, before the excitation.
    EXPECT_EQ(built.graph->ConstructExcitation(built.configuration).GetCode(), 2);
}

TEST(GraphMelCepstrum, TheMelCepstralAperiodicityBecomesBandsWithTheHuskinessAsItsFirstCoefficient) {
    MelCepstrumGraph built;
    ASSERT_EQ(built.Build().GetCode(), 0);
    EXPECT_EQ(built.graph->CountNodes<McepBapConverter>(), 1u);
    ASSERT_TRUE(built.graph->Sing(SongLabel()));
    const Frames bap = built.graph->ReadStream("BAP", 20, 22);
    ASSERT_EQ(bap.size(), 20u);
    for (const auto& frame : bap) {
        // The exact bands depend on the model, so the test holds them to the range of 0 to 1 and
        // to a width of 22.
        for (double band : frame) {
            EXPECT_GE(band, 0.0);
            EXPECT_LE(band, 1.0);
        }
    }
}

TEST(GraphMelCepstrum, StretchingAfterGenerationRetimesTheModelStreams) {
    struct Case {
        const char* input;
        uint64_t stretchers;
    };
    // Edited voices re-time only the CNN1 pieces (C0, vibrato, log F0 and the
    // huskiness from BAP0): their CNN2 model reads re-timed input already.
    const Case cases[] = {{"original", 6}, {"edited", 4}};
    for (const Case& c : cases) {
        MelCepstrumGraph built(TinyVoiceWriter::Settings{{"INPUT_EDITABLE_PARAMETER_TYPE", c.input}});
        // The configuration asks for the stretchers, while the voice's input type decides how many
        // there are. The build at the end of this test uses the edited voice without this option
        // and gets none.
        built.configuration.stretchAfterGeneration = true;
        ASSERT_EQ(built.Build().GetCode(), 0) << c.input;
        EXPECT_EQ(built.graph->CountNodes<TimeStretcher>(), c.stretchers) << c.input;
        ASSERT_TRUE(built.graph->Sing(SongLabel()));
        // Counting nodes does not show that they are connected, so both streams are also read
        // through the stretchers.
        EXPECT_EQ(built.graph->ReadStream("MGC", 20, TinyVoice::kMelCepstrumWidth).size(), 20u) << c.input;
        EXPECT_EQ(built.graph->ReadStream("BAP", 20, 22).size(), 20u) << c.input;
    }
    MelCepstrumGraph inGeneration(TinyVoiceWriter::Settings{{"INPUT_EDITABLE_PARAMETER_TYPE", "edited"}});
    ASSERT_EQ(inGeneration.Build().GetCode(), 0);
    EXPECT_EQ(inGeneration.graph->CountNodes<TimeStretcher>(), 0u);
}

TEST(GraphMelCepstrum, ModifiersJoinOnlyWhenTheVoiceOrOptionsAskForThem) {
    MelCepstrumGraph plain;
    ASSERT_EQ(plain.Build().GetCode(), 0);
    EXPECT_EQ(plain.graph->CountNodes<ParameterCompressor>(), 0u);

    // The compressor and the shift come from the voice's settings, the given excitation and its
    // prefetching time from the configuration, so one graph covers both sources of modifiers.
    MelCepstrumGraph modified(
        TinyVoiceWriter::Settings{{"COMPRESSOR_THRESHOLD", "1"}, {"COMPRESSOR_RATE", "0.5"}, {"MGC_SHIFT", "0.1"}});
    modified.configuration.useGivenExcitation = true;
    modified.configuration.excitationPrefetchingTime = 0.01;
    ASSERT_EQ(modified.Build().GetCode(), 0);
    EXPECT_EQ(modified.graph->CountNodes<ParameterCompressor>(), 1u);
    EXPECT_EQ(modified.graph->CountNodes<MlsaCheck>(), 1u);
    // With a given excitation the mel-cepstrum is prefetched too, beside the
    // CNN2 input and the aperiodicity.
    EXPECT_EQ(plain.graph->CountNodes<ParameterPrefetcher<double>>(), 2u);
    EXPECT_EQ(modified.graph->CountNodes<ParameterPrefetcher<double>>(), 3u);
    // At least two CNN2 segments ahead.
    auto* melCepstrumPrefetcher = dynamic_cast<ParameterPrefetcher<double>*>(modified.graph->FindParameter("MGC"));
    ASSERT_NE(melCepstrumPrefetcher, nullptr);
    EXPECT_EQ(melCepstrumPrefetcher->GetHorizon(), 800u);
    EXPECT_EQ(melCepstrumPrefetcher->GetDimension(), TinyVoice::kMelCepstrumWidth);
}

TEST(GraphMelCepstrum, AFeatureBeyondItsModelsOutputIsAnError) {
    // VIB moved past the CNN1 output.
    MelCepstrumGraph late(
        {{"ACOUSTIC_FEATURES", "LF0,MGC0,BAP0,X,VIB,MGC1,BAP1"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "2,1,1,3,3,28,4"}});
    ASSERT_EQ(late.voice.status.GetCode(), 0);
    // The graph is made by hand up to CNN1, so that ConstructVibrato() is first called inside
    // ErrorOf().
    late.graph = std::make_unique<TinyGraph>(late.voice.voice);
    ASSERT_EQ(late.graph->BuildCnn1(late.configuration).GetCode(), 0);
    // This failure arrives as an exception with a message and not as a status code, unlike the
    // refusals in the tests around it.
    EXPECT_EQ(ErrorOf([&] { late.graph->ConstructVibrato(late.configuration); }),
              "ParameterSlicer::Set() Vector length is smaller than begin index + length.");
}

TEST(GraphMelCepstrum, AStreamNameTakenAlreadyRefusesItsBuilder) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. The common
        // signature lets builders with and without a configuration share one table.
        StatusCode (*build)(TinyGraph&, const SynthesisConfiguration&);
    };
    const Case cases[] = {
        {"C0", [](TinyGraph& g, const SynthesisConfiguration&) { return g.ConstructC0(); }},
        {"VIB", [](TinyGraph& g, const SynthesisConfiguration& c) { return g.ConstructVibrato(c); }},
        {"LF0", [](TinyGraph& g, const SynthesisConfiguration& c) { return g.ConstructPitch(c); }},
        {"PITCH_TUNE", [](TinyGraph& g, const SynthesisConfiguration& c) { return g.ConstructPitch(c); }},
        {"HUSKY", [](TinyGraph& g, const SynthesisConfiguration& c) { return g.ConstructHusky(c); }},
    };
    for (const Case& c : cases) {
        // Every case needs a new graph, because a name stays taken once it is registered.
        MelCepstrumGraph built;
        ASSERT_EQ(built.voice.status.GetCode(), 0);
        built.graph = std::make_unique<TinyGraph>(built.voice.voice);
        ASSERT_EQ(built.graph->BuildCnn1(built.configuration).GetCode(), 0);
        // Claiming the name with a null stream is enough: the builder is refused because the name
        // exists, whatever it points to. LF0 and PITCH_TUNE both go through ConstructPitch(), so
        // two of its names are tried.
        ASSERT_TRUE(built.graph->RegisterParameter(c.name, nullptr));
        EXPECT_EQ(c.build(*built.graph, built.configuration).GetCode(), 6) << c.name;
    }
    const char* cnn2Names[] = {"SHIFTED_ALPHA", "MGC", "BAP"};
    for (const char* name : cnn2Names) {
        MelCepstrumGraph built;
        // The build stops after the CNN1 streams and BuildCnn2() is run separately, which leaves a
        // gap to claim the name before BuildCnn2Streams() wants it.
        ASSERT_EQ(built.Build(true).GetCode(), 0);
        ASSERT_EQ(built.graph->BuildCnn2(built.configuration).GetCode(), 0);
        ASSERT_TRUE(built.graph->RegisterParameter(name, nullptr));
        EXPECT_EQ(built.graph->BuildCnn2Streams(built.configuration).GetCode(), 6) << name;
    }
}

TEST(GraphMelCepstrum, AnAlphaOfOtherEmotionsThanTheRatioIsRefused) {
    LoadedVoice voice(TinyVoice::MakeEcho(CANTELO_TEST_MODEL_DIR));
    ASSERT_EQ(voice.status.GetCode(), 0);
    TinyGraph graph(voice.voice);
    const SynthesisConfiguration configuration = SingingConfiguration(voice.voice);
    ASSERT_EQ(graph.BuildTiming(configuration).GetCode(), 0);
    // Two emotion codes, one ratio.
    ASSERT_TRUE(graph.GetEmotionRatio().SetRatios({1.0}));
    EXPECT_EQ(graph.ConstructAlpha(configuration).GetCode(), 6);
}

TEST(GraphMelCepstrum, TheVoicesGateSuppressionAndTheOptionsChangerJoinTheirStreams) {
    MelCepstrumGraph built(TinyVoiceWriter::Settings{{"NOISE_GATE_TYPE", "c0_threshold"},
                                                {"NOISE_GATE_C0_THRESHOLD", "2"},
                                                {"FIRST_HARMONIC_SUPPRESSION_FACTOR", "0.5"}});
    // The changer is asked for by the configuration, whereas the gate and the suppressor come from
    // the voice's settings above.
    built.configuration.spectrumChangerNumSteps = 4;
    ASSERT_EQ(built.Build().GetCode(), 0);
    TinyGraph& graph = *built.graph;
    EXPECT_EQ(graph.CountNodes<NoiseGate>(), 1u);
    EXPECT_EQ(graph.CountNodes<FirstHarmonicSuppressor>(), 1u);
    EXPECT_EQ(graph.CountNodes<SpectrumChanger>(), 1u);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    EXPECT_EQ(graph.ReadStream("MGC", 20, TinyVoice::kMelCepstrumWidth).size(), 20u);

    // The counter-check: a voice and configuration without these values must get none of the three
    // nodes.
    MelCepstrumGraph plain;
    ASSERT_EQ(plain.Build().GetCode(), 0);
    EXPECT_EQ(plain.graph->CountNodes<NoiseGate>(), 0u);
    EXPECT_EQ(plain.graph->CountNodes<FirstHarmonicSuppressor>(), 0u);
    EXPECT_EQ(plain.graph->CountNodes<SpectrumChanger>(), 0u);
}
