/*
 * Checks what the graph feeds its networks, column by column. The echo voice's CNN1 returns its
 * input as output, so reading the CNN1 cache shows what the combiner put together: pitch, codes,
 * frame contexts and the FFNN output. The graph is built first, then given a song, and computes
 * when its caches are read. The remaining tests build graphs for voices with other settings and
 * count the nodes of a type, or expect the error of a code that does not fit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/graph/tests/TinyGraph.h"
#include "engine/synthesizer/LanguageSelector.h"
#include "engine/synthesizer/Matrix.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/voice/DnnLabelConverter.h"
#include "engine/voice/DnnParameterConverter.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The echo voice's CNN1 input, column by column.
constexpr uint64_t kLf0Column = 0;
// Each block ends where the next begins: style has columns 1 and 2, emotion 3 and 4, speaker 5 to
// 7 and the frame contexts 8 to 11. A change of one width moves every start after it.
constexpr uint64_t kStyleColumn = 1;
constexpr uint64_t kEmotionColumn = 3;
constexpr uint64_t kSpeakerColumn = 5;
constexpr uint64_t kFrameColumn = 8;
constexpr uint64_t kFfnnColumn = 12;
// The echo model computes in single precision.
constexpr double kFloat = 1e-6;

class EchoVoice : public ::testing::Test {
protected:
    // The song can be given only to a graph that has been built, and each step is fatal because
    // the next one needs it.
    void SetUp() override {
        ASSERT_EQ(voice_.status.GetCode(), 0);
        ASSERT_EQ(graph_.BuildCnn1(configuration_).GetCode(), 0);
        ASSERT_TRUE(graph_.Sing(SongLabel()));
    }

    // What CNN1 read in the first frames: its output, by echo.
    Frames ModelInput(uint64_t count) {
        IRandomAccessParameter<double>* reader =
            graph_.CreateCacheReader(graph_.GetCnn1Cache(), graph_.GetCursor(), graph_.GetCursor());
        // Returns fewer frames than count when the song ends earlier, so callers have to look at
        // the size.
        return graph_.ReadNode(*reader, count, TinyVoice::kEchoCnn1);
    }

    // One FFNN output row per phoneme state.
    Frames FfnnRows() {
        IRandomAccessParameter<double>* reader =
            graph_.CreateCacheReader(graph_.GetFfnnCache(), graph_.GetFfnnConverter(), graph_.GetFfnnConverter());
        // The song has six phonemes, and their states follow one another: all states of phoneme 0,
        // then those of phoneme 1.
        return graph_.ReadNode(*reader, 6 * TinyVoice::kNumStates, TinyVoice::kFfnnOutputs);
    }

    // graph_ and configuration_ are initialized from this voice, so it has to stay the first
    // member.
    LoadedVoice voice_{TinyVoice::MakeEcho(CANTELO_TEST_MODEL_DIR)};
    TinyGraph graph_{voice_.voice};
    SynthesisConfiguration configuration_ = SingingConfiguration(voice_.voice);
};

// Compares as many columns as expected has, starting at first. The index is the frame, printed
// when a check fails.
void ExpectColumns(const std::vector<double>& frame, uint64_t first, const std::vector<double>& expected,
                   uint64_t index) {
    for (uint64_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(frame[first + i], expected[i], kFloat) << index;
}

}  // namespace

TEST_F(EchoVoice, TheFrameLevelInputIsPitchCodesFrameContextsThenTheAlignedFfnnOutput) {
    // The whole song, which is shorter.
    const Frames input = ModelInput(1000);
    const uint64_t count = input.size();
    // A song with no or few frames would let the loop below pass without checking much.
    ASSERT_GE(count, 30u);
    const Frames rows = FfnnRows();
    ASSERT_EQ(rows.size(), 6 * TinyVoice::kNumStates);
    ITimingInfoGetter* timing = graph_.GetTimingGenerator()->GetGenerationTiming();
    for (uint64_t f = 0; f < count; ++f) {
        const std::vector<double>& frame = input[f];
        // The note's log F0: between 20 Hz and 20 kHz.
        EXPECT_GT(frame[kLf0Column], 2.99) << f;
        // The natural logarithms of 20 and 20000 are about 2.996 and 9.903, so both limits lie
        // just outside the allowed range and leave room for rounding.
        EXPECT_LT(frame[kLf0Column], 9.91) << f;
        ExpectColumns(frame, kStyleColumn, {1.0, 0.0}, f);
        ExpectColumns(frame, kEmotionColumn, {1.0, 0.0}, f);
        ExpectColumns(frame, kSpeakerColumn, {0.25, 0.75, 0.0}, f);
        for (uint64_t c = kFrameColumn; c < kFfnnColumn; ++c) {
            // Positions lie between 0 and 1; the tolerance lets a value rounded in single
            // precision pass at either end.
            EXPECT_GE(frame[c], -kFloat) << f;
            EXPECT_LE(frame[c], 1.0 + kFloat) << f;
        }
        const ITimingInfoGetter::TimingInfo& info = timing->GetTimingInfo(f);
        ASSERT_TRUE(info.IsFilled()) << f;
        // With five states per phoneme, state 3 of phoneme 2 is row 2 * 5 + 3 = 13. Frames of the
        // same state share one row, which is how the state-level output is stretched to frames.
        const std::vector<double>& row = rows[info.phonemeIndex * TinyVoice::kNumStates + info.stateIndex];
        ExpectColumns(frame, kFfnnColumn, row, f);
    }
    // The frame positions move within a phoneme.
    EXPECT_NE(input[0][kFrameColumn], input[1][kFrameColumn]);
}

TEST_F(EchoVoice, TheCodesFollowTheStyleAndEmotionRatios) {
    // Set after the song but before anything is read, so the input computed below has to use the
    // new ratios. Three style ratios end in two columns: all weight on the third style gives its
    // code, 0.5 and 0.5.
    ASSERT_TRUE(graph_.SetStyleInterpolationRatios({0.0, 0.0, 1.0}));
    ASSERT_TRUE(graph_.SetEmotionInterpolationRatios({0.0, 1.0}));
    const Frames input = ModelInput(10);
    ASSERT_EQ(input.size(), 10u);
    for (uint64_t f = 0; f < input.size(); ++f) {
        ExpectColumns(input[f], kStyleColumn, {0.5, 0.5}, f);
        ExpectColumns(input[f], kEmotionColumn, {0.0, 1.0}, f);
    }
}

TEST(GraphInputCodes, OneLanguageNeedsNoSelectorAnywhere) {
    LoadedVoice voice(TinyVoiceWithModels());
    ASSERT_EQ(voice.status.GetCode(), 0);
    TinyGraph graph(voice.voice);
    ASSERT_EQ(graph.BuildAll(SingingConfiguration(voice.voice)).GetCode(), 0);
    EXPECT_EQ(graph.CountNodes<LanguageSelector>(), 0u);
    // The state level of a voice with languages: the Japanese and the
    // common context models, then FFNN, CNN1 and CNN2 twice over.
    EXPECT_EQ(graph.CountNodes<DnnParameterConverter>(), 5u);
}

TEST(GraphInputCodes, AVoiceWithoutLanguagesFeedsTheFfnnTheLabelVectorAfterTheFrameContexts) {
    LoadedVoice voice(TinyVoice::Make(CANTELO_TEST_MODEL_DIR, TinyVoice::Runtime::kModelLibrary));
    ASSERT_EQ(voice.status.GetCode(), 0);
    TinyGraph graph(voice.voice);
    ASSERT_EQ(graph.BuildTiming(SingingConfiguration(voice.voice)).GetCode(), 0);
    // Starts at a value that cannot be the answer, so the check fails if the call does not write
    // the offset.
    uint64_t offset = 99;
    ASSERT_NE(graph.ConstructStateLevelInput(offset), nullptr);
    // The label vector begins right after the columns kept for the frame contexts.
    EXPECT_EQ(offset, TinyVoice::kFrameContexts);
    EXPECT_EQ(graph.CountNodes<DnnLabelConverter>(), 1u);
    // No context model runs for this voice; the label converter alone supplies the vector.
    EXPECT_EQ(graph.CountNodes<DnnParameterConverter>(), 0u);
}

TEST(GraphInputCodes, AVoiceWithoutFrameContextsGetsNoFrameContextConverter) {
    TinyVoiceWriter writer;
    writer.dnnSettings["FRAME_CONTEXT_DIMENSIONS"] = "0";
    LoadedVoice voice(writer);
    ASSERT_EQ(voice.status.GetCode(), 0);
    TinyGraph graph(voice.voice);
    MatrixParameterReader<double> source(Matrix<double>(3, 2));
    // The other two arguments may be null here because the source is returned without a converter
    // being made.
    EXPECT_EQ(graph.CreateFrameContextLabelConverter(&source, nullptr, nullptr), &source);
    EXPECT_EQ(graph.GetNodeCount(), 0u);
}

TEST(GraphInputCodes, ACodeWiderThanItsColumnsLeavesTheCombinerWithoutReader) {
    TinyVoiceWriter writer = TinyVoice::MakeEcho(CANTELO_TEST_MODEL_DIR);
    // Three columns for each style, while the echo model has two between kStyleColumn and
    // kEmotionColumn.
    writer.dnnSettings["STYLE_CODE"] = "1,0,0;0,1,0;0,0,1";
    LoadedVoice voice(writer);
    ASSERT_EQ(voice.status.GetCode(), 0);
    TinyGraph graph(voice.voice);
    // No reader is made for the code that is too wide, and the combiner refuses the null with an
    // exception, so the build ends by throwing and not with a status code.
    EXPECT_EQ(ErrorOf([&] { graph.BuildCnn1(SingingConfiguration(voice.voice)); }),
              "ParameterCombiner::PushBackGenerator() Null pointer.");
}
