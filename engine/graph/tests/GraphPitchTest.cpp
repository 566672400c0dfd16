/*
 * Checks the pitch part of the graph: log F0 with its voicing, the pitch tune and the vibrato
 * added on top. Pitch builds a voice through its CNN1 streams, and the tests change the feature
 * names or widths, a tuning setting or the configuration to see which streams, caches and nodes
 * appear. Where values matter, a label is sung after the build and the streams are read frame by
 * frame. NoValue marks a frame without pitch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graph/tests/TinyGraph.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/PitchTuner.h"
#include "engine/synthesizer/SequenceInverseInterpolator.h"
#include "engine/synthesizer/TunelessController.h"
#include "engine/synthesizer/VibratoAdder.h"
#include "engine/synthesizer/VuvMedianFilter.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The tiny voice with some settings changed, built through its CNN1 streams.
struct Pitch : GraphOverVoice {
    explicit Pitch(const TinyVoiceWriter::Settings& changes = {})
        : GraphOverVoice(WithSettings(TinyVoiceWithModels(), changes)) {}

    StatusCode Build() { return BuildTo(Depth::kCnn1Streams); }
};

}  // namespace

TEST(GraphPitch, AVoicedLogF0LosesItsUnvoicedFramesAfterTheVoicingCache) {
    Pitch pitch(TinyVoiceWriter::Settings{{"LF0_VUV_MAJORITY_FILTER_SIZE", "3"}});
    ASSERT_EQ(pitch.Build().GetCode(), 0);
    TinyGraph& graph = *pitch.graph;
    for (const char* name : {"ORIGINAL_PITCH_TUNE", "PITCH_TUNE", "LF0", "LF0_WITH_VIBRATO"}) {
        EXPECT_NE(graph.FindParameter(name), nullptr) << name;
    }
    ASSERT_NE(graph.GetLf0WithVuvCache(), nullptr);
    // The cache is reachable both by its getter and by its name, and the two must lead to the same
    // object.
    EXPECT_EQ(graph.FindCache("ORIGINAL_LF0_WITH_VUV"), graph.GetLf0WithVuvCache());
    EXPECT_EQ(graph.CountNodes<VuvMedianFilter>(), 1u);
    EXPECT_EQ(graph.CountNodes<SequenceInverseInterpolator>(), 2u) << "with the vibrato's";
    EXPECT_EQ(graph.CountNodes<TunelessController>(), 1u);
    EXPECT_EQ(graph.CountNodes<PitchTuner>(), 0u) << "reproducibility 1";
    EXPECT_EQ(graph.CountNodes<VibratoAdder>(), 1u);

    ASSERT_TRUE(graph.Sing(SongLabel()));
    const Frames lf0 = graph.ReadStream("LF0", 1000, 1);
    ASSERT_GE(lf0.size(), 30u);
    // This reader goes straight to the cache, where voicing is still a column beside log F0. The
    // LF0 stream has one column, so its cut frames can be explained only from here.
    IRandomAccessParameter<double>* voiced =
        graph.CreateCacheReader(graph.GetLf0WithVuvCache(), &graph.GetLabelHolder(), nullptr);
    const Frames withVoicing = graph.ReadNode(*voiced, lf0.size(), 2);
    ASSERT_EQ(withVoicing.size(), lf0.size());
    uint64_t voicedFrames = 0;
    for (uint64_t f = 0; f < lf0.size(); ++f) {
        // Column 1 is the voicing and 0.5 the limit: at 0.4 the frame must have lost its pitch, at
        // 0.5 or above log F0 passes through unchanged.
        if (withVoicing[f][1] < 0.5) {
            EXPECT_EQ(lf0[f][0], NoValue) << f;
        } else {
            // The singer label's pitch offsets are 0.
            EXPECT_DOUBLE_EQ(lf0[f][0], withVoicing[f][0]) << f;
            ++voicedFrames;
        }
    }
    // Makes sure that the branch comparing pitch values ran at all.
    EXPECT_GT(voicedFrames, 0u);
}

TEST(GraphPitch, ALogF0WithoutVoicingIsNeitherFilteredNorCutAtUnvoicedFrames) {
    // LF0 is one column wide here, and X takes the column that held the voicing, so the later
    // features keep their places. The filter size and VUV_SHIFT are set on purpose, to show that
    // they add no filter without a voicing column.
    Pitch pitch(TinyVoiceWriter::Settings{{"ACOUSTIC_FEATURES", "LF0,X,VIB,MGC0,BAP0,MGC1,BAP1"},
                                          {"ACOUSTIC_FEATURE_DIMENSIONS", "1,1,3,1,1,31,4"},
                                          {"LF0_VUV_MAJORITY_FILTER_SIZE", "3"},
                                          {"VUV_SHIFT", "0.5"}});
    ASSERT_EQ(pitch.Build().GetCode(), 0);
    TinyGraph& graph = *pitch.graph;
    EXPECT_EQ(graph.GetLf0WithVuvCache(), nullptr);
    EXPECT_EQ(graph.FindCache("ORIGINAL_LF0_WITH_VUV"), nullptr);
    EXPECT_EQ(graph.CountNodes<VuvMedianFilter>(), 0u);
    EXPECT_EQ(graph.CountNodes<SequenceInverseInterpolator>(), 1u) << "the vibrato's own";
    ASSERT_TRUE(graph.Sing(SongLabel()));
    const Frames lf0 = graph.ReadStream("LF0", 40, 1);
    ASSERT_EQ(lf0.size(), 40u);
    for (uint64_t f = 0; f < lf0.size(); ++f) EXPECT_NE(lf0[f][0], NoValue) << f;
}

TEST(GraphPitch, WithoutToneDelimitersThereIsNoPitchTune) {
    Pitch pitch;
    // A default extractor replaces the one that finds the tones. This must happen before Build(),
    // which then leaves out the tune's streams, cache, changers and controller but still makes
    // LF0.
    pitch.configuration.toneExtractor = LabelContextExtractor();
    ASSERT_EQ(pitch.Build().GetCode(), 0);
    TinyGraph& graph = *pitch.graph;
    EXPECT_EQ(graph.FindParameter("ORIGINAL_PITCH_TUNE"), nullptr);
    EXPECT_EQ(graph.FindParameter("PITCH_TUNE"), nullptr);
    EXPECT_EQ(graph.FindCache("PITCH_TUNE"), nullptr);
    EXPECT_EQ(graph.FindGlobalParameterChangerSet("PITCH_TUNE"), nullptr);
    EXPECT_EQ(graph.CountNodes<TunelessController>(), 0u);
    EXPECT_NE(graph.FindParameter("LF0"), nullptr);
}

TEST(GraphPitch, APitchTuneOverwriterExistsOnlyWithForcedFrameParameters) {
    Pitch plain;
    ASSERT_EQ(plain.Build().GetCode(), 0);
    EXPECT_EQ(plain.graph->FindOverwriter("PITCH_TUNE"), nullptr);
    // The log F0 overwriter is there even without the option, so the option matters for the pitch
    // tune alone.
    EXPECT_NE(plain.graph->FindOverwriter("LF0"), nullptr);

    Pitch forced;
    forced.configuration.forcedFrameParameters = true;
    ASSERT_EQ(forced.Build().GetCode(), 0);
    EXPECT_NE(forced.graph->FindOverwriter("PITCH_TUNE"), nullptr);
}

TEST(GraphPitch, APitchTuneOfMinusOneToOneReachesTheEmotionsTuneRange) {
    Pitch pitch(TinyVoiceWriter::Settings{
        {"TUNE", "0.2"}, {"MIN_TUNE", "-0.5"}, {"MAX_TUNE", "0.8"}, {"PITCH_REPRODUCIBILITY", "0.5"}});
    ASSERT_EQ(pitch.Build().GetCode(), 0);
    TinyGraph& graph = *pitch.graph;
    // A reproducibility of 0.5 brings in the tuner, which the first test finds absent at 1.
    EXPECT_EQ(graph.CountNodes<PitchTuner>(), 1u);
    IParameterCache<double>* tuneCache = graph.FindCache("PITCH_TUNE");
    ASSERT_NE(tuneCache, nullptr);
    IRandomAccessParameter<double>* tune = nullptr;
    // The reader comes back through the last argument and the return value is a status, so the
    // pointer is checked separately before use.
    ASSERT_EQ(graph
                  .CreatePitchTuneReader(tuneCache,
                                         graph.CreateCacheReader(tuneCache, &graph.GetLabelHolder(), nullptr), tune)
                  .GetCode(),
              0);
    ASSERT_NE(tune, nullptr);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    // Each side of 0 has its own slope, because TUNE need not lie midway between its limits. For
    // -0.5 the result is 0.2 - 0.5 * (0.2 + 0.5) = -0.15, and for 0.5 it is 0.2 + 0.5 * (0.8 -
    // 0.2) = 0.5.
    const struct {
        double change;
        double tune;
    } cases[] = {{-1.0, -0.5}, {-0.5, -0.15}, {0.0, 0.2}, {0.5, 0.5}, {1.0, 0.8}};
    for (const auto& c : cases) {
        ASSERT_TRUE(graph.SetGlobalParameter(14, c.change));
        const Frames frames = graph.ReadNode(*tune, 5, 1);
        ASSERT_EQ(frames.size(), 5u);
        for (const auto& frame : frames) EXPECT_NEAR(frame[0], c.tune, 1e-12) << c.change;
    }
}

TEST(GraphPitch, WithoutVibratoTheLogF0WithVibratoIsTheLogF0) {
    // X stands in the place of VIB, so there are still six names for the voice's unchanged list of
    // widths.
    Pitch pitch(TinyVoiceWriter::Settings{{"ACOUSTIC_FEATURES", "LF0,X,MGC0,BAP0,MGC1,BAP1"}});
    ASSERT_EQ(pitch.Build().GetCode(), 0);
    TinyGraph& graph = *pitch.graph;
    EXPECT_EQ(graph.FindParameter("VIB"), nullptr);
    EXPECT_EQ(graph.CountNodes<VibratoAdder>(), 0u);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    const Frames lf0 = graph.ReadStream("LF0", 40, 1);
    ASSERT_EQ(lf0.size(), 40u);
    // The stream keeps its name even without vibrato, so its readers need no special case.
    EXPECT_EQ(graph.ReadStream("LF0_WITH_VIBRATO", 40, 1), lf0);
}

TEST(GraphPitch, AVoiceWithoutLogF0IsRefused) {
    Pitch pitch(TinyVoiceWriter::Settings{{"ACOUSTIC_FEATURES", "X,VIB,MGC0,BAP0,MGC1,BAP1"}});
    ASSERT_EQ(pitch.voice.status.GetCode(), 0);
    pitch.graph = std::make_unique<TinyGraph>(pitch.voice.voice);
    // CNN1 builds without trouble. It is ConstructPitch() that misses the LF0 feature and returns
    // 2.
    ASSERT_EQ(pitch.graph->BuildCnn1(pitch.configuration).GetCode(), 0);
    EXPECT_EQ(pitch.graph->ConstructPitch(pitch.configuration).GetCode(), 2);
}
