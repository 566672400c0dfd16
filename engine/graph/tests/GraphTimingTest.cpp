/*
 * Checks which timing generator the graph picks for a voice and how it starts out. A duration
 * model leads to the DNN timing, a voice without one falls back to its HMM voices, and with
 * neither the construction fails and leaves no generator. The tests also cover the starting style
 * and emotion weights and a second construction on the same graph. Each constructs the timing
 * directly from a configuration, and timing parameters are asked for only after singing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graph/tests/TinyGraph.h"
#include "engine/timing/DnnTimingGenerator.h"
#include "engine/timing/HmmTimingGenerator.h"
#include "engine/voice/HmmVoiceSetManager.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// Starts from the complete voice and erases settings by key, so everything but the duration model
// and its gaps stays as in the other tests.
TinyVoiceWriter WithoutDurationModel() {
    TinyVoiceWriter writer = TinyVoiceWithModels();
    // Its basic timing gaps tune the duration model's shifts; the HMM voices
    // here have no shift model for them.
    for (const char* key : {"DURNN_NUM_INPUT_DIMENSIONS", "DURNN_NUM_OUTPUT_DIMENSIONS", "DURNN_SEGMENT_LENGTH",
                            "BASIC_TIMING_GAPS"}) {
        writer.dnnSettings.erase(key);
    }
    return writer;
}

}  // namespace

TEST(GraphTiming, ADurationModelGivesTheDnnTimingWithOneTimingUnlessStretchedAfterGeneration) {
    LoadedVoice voice(TinyVoiceWithModels());
    ASSERT_EQ(voice.status.GetCode(), 0);
    for (bool stretchAfter : {false, true}) {
        TinyGraph graph(voice.voice);
        SynthesisConfiguration configuration = SingingConfiguration(voice.voice);
        configuration.stretchAfterGeneration = stretchAfter;
        ASSERT_EQ(graph.ConstructTimingGenerator(configuration).GetCode(), 0);
        IDualTimingGenerator* timing = graph.GetTimingGenerator();
        ASSERT_NE(dynamic_cast<DnnTimingGenerator*>(timing), nullptr);
        // Compares addresses, not contents: without stretching, both getters return one shared
        // timing, and with stretchAfter true they must return two separate objects.
        EXPECT_EQ(timing->GetGenerationTiming() == timing->GetOutputTiming(), !stretchAfter) << stretchAfter;
        // One emotion code, no style code: both ratios stay single.
        EXPECT_EQ(graph.GetEmotionRatio().GetRatioValues(), std::vector<double>{1.0});
        EXPECT_EQ(graph.GetStyleRatio().GetRatioValues(), std::vector<double>{1.0});
        ASSERT_TRUE(graph.Sing(SongLabel()));
        std::vector<uint64_t> ends;
        ASSERT_TRUE(timing->GetTimingParameters(ends));
        // The list is as long as 6 times the state count for this label, so the timing parameters
        // go down to single states and not just to phonemes.
        EXPECT_EQ(ends.size(), 6 * TinyVoice::kNumStates);
    }
}

TEST(GraphTiming, TheFirstStyleAndTheFirstEmotionStartFullyWeighted) {
    LoadedVoice voice(TinyVoice::MakeEcho(CANTELO_TEST_MODEL_DIR));
    ASSERT_EQ(voice.status.GetCode(), 0);
    TinyGraph graph(voice.voice);
    ASSERT_EQ(graph.ConstructTimingGenerator(SingingConfiguration(voice.voice)).GetCode(), 0);
    // There is one weight per code, and the first gets all of it: three styles give 1, 0, 0 and
    // two emotions give 1, 0.
    EXPECT_EQ(graph.GetStyleRatio().GetRatioValues(), (std::vector<double>{1.0, 0.0, 0.0}));
    EXPECT_EQ(graph.GetEmotionRatio().GetRatioValues(), (std::vector<double>{1.0, 0.0}));
}

TEST(GraphTiming, WithoutADurationModelTheHmmVoicesTimeTheSong) {
    LoadedVoice voice(WithoutDurationModel());
    ASSERT_EQ(voice.status.GetCode(), 0);
    TinyGraph graph(voice.voice);
    ASSERT_EQ(graph.ConstructTimingGenerator(SingingConfiguration(voice.voice)).GetCode(), 0);
    EXPECT_NE(dynamic_cast<HmmTimingGenerator*>(graph.GetTimingGenerator()), nullptr);

    // A gap entry the HMM timing refuses fails the timing.
    TinyVoiceWriter refused = WithoutDurationModel();
    // Puts back the key that WithoutDurationModel erased, with a first entry of a pattern and a
    // value and a second that has neither a colon nor a number. Loading still succeeds; only
    // constructing the timing returns code 5.
    refused.dnnSettings["BASIC_TIMING_GAPS"] = "*-a+*:0.1,no gap";
    LoadedVoice refusedVoice(refused);
    ASSERT_EQ(refusedVoice.status.GetCode(), 0);
    TinyGraph refusedGraph(refusedVoice.voice);
    EXPECT_EQ(refusedGraph.ConstructTimingGenerator(SingingConfiguration(refusedVoice.voice)).GetCode(), 5);
    EXPECT_EQ(refusedGraph.GetTimingGenerator(), nullptr);
}

TEST(GraphTiming, WithoutADurationModelOrHmmVoicesThereIsNoTiming) {
    LoadedVoice voice(WithoutDurationModel());
    ASSERT_EQ(voice.status.GetCode(), 0);
    // Declared before the graph because the graph is handed its address. Being empty, it takes
    // away the HMM fallback that the same voice had in the test above.
    HmmVoiceSetManager none;
    TinyGraph graph(voice.voice, &none);
    EXPECT_EQ(graph.ConstructTimingGenerator(SingingConfiguration(voice.voice)).GetCode(), 5);
    EXPECT_EQ(graph.GetTimingGenerator(), nullptr);
}

TEST(GraphTiming, ASecondTimingReplacesTheFirstWithItsRatios) {
    LoadedVoice voice(TinyVoiceWithModels());
    ASSERT_EQ(voice.status.GetCode(), 0);
    TinyGraph graph(voice.voice);
    const SynthesisConfiguration configuration = SingingConfiguration(voice.voice);
    ASSERT_EQ(graph.ConstructTimingGenerator(configuration).GetCode(), 0);
    // Constructing again on the same graph is allowed and must leave a generator that can still
    // sing, so nothing may keep pointing at the first one.
    ASSERT_EQ(graph.ConstructTimingGenerator(configuration).GetCode(), 0);
    ASSERT_NE(graph.GetTimingGenerator(), nullptr);
    ASSERT_TRUE(graph.Sing(SongLabel()));
    std::vector<uint64_t> ends;
    EXPECT_TRUE(graph.GetTimingGenerator()->GetTimingParameters(ends));
}
