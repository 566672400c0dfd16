/*
 * Checks the vibrato streams of the graph and the edited input of CNN2 that is assembled from them
 * and the other editable streams. Most tests change a few voice settings, build up to the CNN1
 * streams, sing, and compare streams frame by frame. Where a test needs a half-built graph, it
 * makes the graph itself and calls the single construction steps. NoValue marks frames without
 * vibrato or pitch, so comparisons have to treat those frames apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graph/tests/TinyGraph.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/SequenceInterpolator.h"
#include "engine/synthesizer/VuvMedianFilter.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The voice built through its CNN1 streams.
struct Vibrato : GraphOverVoice {
    explicit Vibrato(const TinyVoiceWriter& writer) : GraphOverVoice(writer) {}

    // The changes go into the writer before the voice is loaded, so they act as settings of the
    // voice and not as options of the configuration.
    static TinyVoiceWriter Changed(const TinyVoiceWriter::Settings& changes) {
        return WithSettings(TinyVoiceWithModels(), changes);
    }

    // Stops before the later stages, which leaves room for a test to add the CNN2 input itself.
    StatusCode Build() { return BuildTo(Depth::kCnn1Streams); }
};

}  // namespace

TEST(GraphVibrato, ThreeColumnsGiveTheVibratoStreamsWithoutItsUnvoicedFrames) {
    Vibrato vibrato(Vibrato::Changed({{"VIB_VUV_MAJORITY_FILTER_SIZE", "3"}}));
    ASSERT_EQ(vibrato.Build().GetCode(), 0);
    TinyGraph& graph = *vibrato.graph;
    EXPECT_EQ(graph.CountNodes<VuvMedianFilter>(), 1u) << "the log F0 has no filter size";
    // The three-column stream can be read by name, as below, but has no cache of its own here; the
    // two-column streams made from it do.
    EXPECT_EQ(graph.FindCache("ORIGINAL_VIB_WITH_VUV"), nullptr);
    EXPECT_NE(graph.FindCache("ORIGINAL_VIB"), nullptr);
    EXPECT_NE(graph.FindCache("VIB"), nullptr);
    EXPECT_NE(graph.FindOverwriter("VIB"), nullptr);
    EXPECT_NE(graph.FindGlobalParameterChangerSet("VIB"), nullptr);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    // Asks for plenty of frames and goes on with as many as come, provided there are at least 30,
    // so the later reads use this count.
    const Frames withVoicing = graph.ReadStream("ORIGINAL_VIB_WITH_VUV", 1000, 3);
    ASSERT_GE(withVoicing.size(), 30u);
    const Frames original = graph.ReadStream("ORIGINAL_VIB", withVoicing.size(), 2);
    const Frames edited = graph.ReadStream("VIB", withVoicing.size(), 2);
    ASSERT_EQ(original.size(), withVoicing.size());
    EXPECT_EQ(edited, original) << "no edits yet";
    for (uint64_t f = 0; f < original.size(); ++f) {
        // Column 2 is the voicing. A frame of {a, b, 0.4} must lose both values and become
        // {NoValue, NoValue}, while {a, b, 0.9} keeps {a, b}; exactly 0.5 counts as voiced.
        if (withVoicing[f][2] < 0.5) {
            EXPECT_EQ(original[f], (std::vector<double>{NoValue, NoValue})) << f;
        } else {
            EXPECT_EQ(original[f], (std::vector<double>{withVoicing[f][0], withVoicing[f][1]})) << f;
        }
    }
}

TEST(GraphVibrato, TheRatiosOfTheLanguageScaleDepthAndRate) {
    Vibrato plain(TinyVoiceWithModels());
    // Both voices sing the same label and differ only in these two ratios, so any difference
    // between their streams comes from the scaling.
    Vibrato scaled(Vibrato::Changed({{"VIB_AMPLITUDE_RATIO", "2"}, {"VIB_FREQUENCY_RATIO", "0.5"}}));
    ASSERT_EQ(plain.Build().GetCode(), 0);
    ASSERT_EQ(scaled.Build().GetCode(), 0);
    ASSERT_TRUE(plain.graph->Sing(SongLabel()));
    ASSERT_TRUE(scaled.graph->Sing(SongLabel()));
    const Frames before = plain.graph->ReadStream("ORIGINAL_VIB_WITH_VUV", 30, 3);
    const Frames after = scaled.graph->ReadStream("ORIGINAL_VIB_WITH_VUV", 30, 3);
    ASSERT_EQ(before.size(), 30u);
    ASSERT_EQ(after.size(), 30u);
    for (uint64_t f = 0; f < before.size(); ++f) {
        // Column 0 is the depth and column 1 the rate: a frame of {0.2, 6, 1} in the plain voice
        // becomes {0.4, 3, 1}. The voicing column must not be scaled, or the 0.5 threshold would
        // pick other frames.
        EXPECT_DOUBLE_EQ(after[f][0], 2.0 * before[f][0]) << f;
        EXPECT_DOUBLE_EQ(after[f][1], 0.5 * before[f][1]) << f;
        EXPECT_DOUBLE_EQ(after[f][2], before[f][2]) << f;
    }
}

TEST(GraphVibrato, AVoiceWithoutVibratoRegistersNoneOfItsStreams) {
    // Only the name VIB is replaced by X; the setting with the dimensions is not touched, so the
    // other features keep their columns.
    Vibrato vibrato(Vibrato::Changed({{"ACOUSTIC_FEATURES", "LF0,X,MGC0,BAP0,MGC1,BAP1"}}));
    ASSERT_EQ(vibrato.voice.status.GetCode(), 0);
    vibrato.graph = std::make_unique<TinyGraph>(vibrato.voice.voice);
    // Calls the steps one by one so that the status of ConstructVibrato itself can be seen: a
    // voice without vibrato is a success that registers nothing, not an error.
    ASSERT_EQ(vibrato.graph->BuildCnn1(vibrato.configuration).GetCode(), 0);
    EXPECT_EQ(vibrato.graph->ConstructVibrato(vibrato.configuration).GetCode(), 0);
    for (const char* name : {"ORIGINAL_VIB_WITH_VUV", "ORIGINAL_VIB", "VIB"}) {
        EXPECT_EQ(vibrato.graph->FindParameter(name), nullptr) << name;
    }
}

TEST(GraphVibrato, ANameRegisteredTwiceIsRefused) {
    Vibrato vibrato(TinyVoiceWithModels());
    ASSERT_EQ(vibrato.Build().GetCode(), 0);
    // Build has already registered the vibrato streams, so running the step again meets names that
    // are taken and ends with code 6.
    EXPECT_EQ(vibrato.graph->ConstructVibrato(vibrato.configuration).GetCode(), 6);
    EXPECT_FALSE(vibrato.graph->RegisterParameter("VIB", nullptr));
}

TEST(GraphVibrato, AnEditedCnn2InputReadsTheEditedStreamsAndOpensTheCnn1ChainLast) {
    Vibrato vibrato(Vibrato::Changed({{"INPUT_EDITABLE_PARAMETER_TYPE", "edited"}}));
    ASSERT_EQ(vibrato.Build().GetCode(), 0);
    TinyGraph& graph = *vibrato.graph;
    const uint64_t nodes = graph.GetNodeCount();
    // Takes the cursor the build left behind, so the new nodes join the graph after the CNN1
    // streams.
    IRandomAccessParameter<double>* input = graph.ConstructEditedCnn2Input(graph.GetCursor());
    ASSERT_NE(input, nullptr);
    // LF0 2, VIB 3, C0 1, negated HUSKY 1 and the CNN1 chain of width 0.
    EXPECT_EQ(graph.CountNodes<SequenceInterpolator>(), 2u);
    EXPECT_GE(graph.GetStageSize(5), 2u);
    EXPECT_GT(graph.GetNodeCount(), nodes);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    // The width 7 is the sum of the parts: 2 + 3 + 1 + 1 + 0.
    const Frames frames = graph.ReadNode(*input, 20, 7);
    ASSERT_EQ(frames.size(), 20u);
    const Frames lf0 = graph.ReadStream("LF0", 20, 1);
    const Frames vib = graph.ReadStream("VIB", 20, 2);
    const Frames c0 = graph.ReadStream("C0", 20, 1);
    const Frames husky = graph.ReadStream("HUSKY", 20, 1);
    for (uint64_t f = 0; f < frames.size(); ++f) {
        // Where the stream has no value the input holds an interpolated one, so only frames with a
        // value can be compared. In those, the last column of the part, 1 for LF0 and 4 for VIB,
        // is a flag that must be 1.
        if (lf0[f][0] != NoValue) {
            EXPECT_DOUBLE_EQ(frames[f][0], lf0[f][0]) << f;
            EXPECT_DOUBLE_EQ(frames[f][1], 1.0) << f;
        }
        if (vib[f][0] != NoValue) {
            EXPECT_DOUBLE_EQ(frames[f][2], vib[f][0]) << f;
            EXPECT_DOUBLE_EQ(frames[f][3], vib[f][1]) << f;
            EXPECT_DOUBLE_EQ(frames[f][4], 1.0) << f;
        }
        EXPECT_DOUBLE_EQ(frames[f][5], c0[f][0]) << f;
        // The sign is turned on the way in: a HUSKY of 0.3 reaches CNN2 as -0.3.
        EXPECT_DOUBLE_EQ(frames[f][6], -husky[f][0]) << f;
    }
}

TEST(GraphVibrato, AnEditedInputPassesTheCnn1ColumnsWithoutAnEditedStream) {
    TinyVoiceWriter writer = TinyVoice::MakeEcho(CANTELO_TEST_MODEL_DIR);
    writer.dnnSettings["INPUT_EDITABLE_PARAMETER_TYPE"] = "edited";
    Vibrato vibrato(writer);
    ASSERT_EQ(vibrato.Build().GetCode(), 0);
    TinyGraph& graph = *vibrato.graph;
    IRandomAccessParameter<double>* input = graph.ConstructEditedCnn2Input(graph.GetCursor());
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    const Frames frames = graph.ReadNode(*input, 20, TinyVoice::kEchoCnn1);
    // Reads the CNN1 cache directly, past all edited streams, to get the model's own columns for
    // the comparison.
    IRandomAccessParameter<double>* cnn1 =
        graph.CreateCacheReader(graph.GetCnn1Cache(), &graph.GetLabelHolder(), nullptr);
    const Frames output = graph.ReadNode(*cnn1, 20, TinyVoice::kEchoCnn1);
    ASSERT_EQ(frames.size(), 20u);
    ASSERT_EQ(output.size(), 20u);
    // ECHO1, the columns after BAP0, come from the model as they are.
    for (uint64_t f = 0; f < frames.size(); ++f) {
        // Columns 0 to 6 are replaced by the edited LF0, VIB, C0 and HUSKY (2 + 3 + 1 + 1), so the
        // columns passed through start at 7.
        for (uint64_t c = 7; c < TinyVoice::kEchoCnn1; ++c)
            EXPECT_DOUBLE_EQ(frames[f][c], output[f][c]) << f << " " << c;
    }
}

TEST(GraphVibrato, AnEditedInputWithoutTheCachesItNeedsIsAnError) {
    Vibrato vibrato(Vibrato::Changed({{"INPUT_EDITABLE_PARAMETER_TYPE", "edited"}}));
    ASSERT_EQ(vibrato.voice.status.GetCode(), 0);
    vibrato.graph = std::make_unique<TinyGraph>(vibrato.voice.voice);
    ASSERT_EQ(vibrato.graph->BuildCnn1(vibrato.configuration).GetCode(), 0);
    // After BuildCnn1 alone the edited streams and their caches do not exist yet. This step
    // reports that by throwing, unlike the construction steps that return a status code.
    EXPECT_THROW(vibrato.graph->ConstructEditedCnn2Input(vibrato.graph->GetCursor()), std::invalid_argument);
}
