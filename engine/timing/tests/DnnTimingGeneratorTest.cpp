/*
 * Builds the whole timing chain on a tiny voice and checks it from the network's input rows to the
 * frame records. The fixture holds the voice, label and configuration; a test changes the
 * settings, makes a generator, calls Construct, then Open, and reads the end frames or the rows of
 * the model. The configuration flags and the gap setting choose between one chain or two and
 * whether a tuner takes part, so several tests also check which setters are then accepted. End
 * frames and frame records are read separately and held against each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/labels/LabelTime.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/DnnTimingGenerator.h"
#include "engine/timing/tests/TinyVoiceTiming.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/TinyVoice.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextsOfPhoneme;
using nwsinger2::testing::EndFrames;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::TinyVoice;
using nwsinger2::testing::TinyVoiceTiming;
using nwsinger2::testing::TinyVoiceWriter;
using nwsinger2::testing::VoiceStreamWriter;

namespace {

using Settings = TinyVoiceTiming::Settings;

constexpr uint64_t kStates = TinyVoice::kNumStates;
constexpr uint64_t kFeatures = TinyVoice::kDurationFeatures;

// Checks the frame records against the end frames, which are exclusive: with {3, 5}, frames 0 to 2
// belong to state 0, frames 3 and 4 to state 1, and frame 5 must not be filled. The list must not
// be empty. A failed ASSERT leaves only this helper, so the calling test goes on.
void ExpectContiguous(ITimingInfoGetter& timing, const std::vector<uint64_t>& endFrames) {
    uint64_t previous = 0;
    for (uint64_t frame = 0; frame < endFrames.back(); ++frame) {
        const ITimingInfoGetter::TimingInfo& info = timing.GetTimingInfo(frame);
        ASSERT_TRUE(info.IsFilled()) << frame;
        const uint64_t state = info.phonemeIndex * kStates + info.stateIndex;
        // States may be passed over, as one without frames has no record, but they must never go
        // back.
        ASSERT_GE(state, previous) << frame;
        const uint64_t begin = state == 0 ? 0 : endFrames[state - 1];
        // The frame's place in its state must count from the end of the state before, so a gap or
        // an overlap shows up here.
        ASSERT_EQ(frame - begin, uint64_t{info.frameInState}) << frame;
        previous = state;
    }
    EXPECT_FALSE(timing.GetTimingInfo(endFrames.back()).IsFilled());
}

TEST(DnnTimingGenerator, TheDurationNetworkTimesEveryStateOfTheSong) {
    TinyVoiceTiming t;
    ASSERT_TRUE(t.loaded);
    DnnTimingGenerator generator = t.Make();
    ASSERT_EQ(0, generator.Construct(t.configuration).GetCode());
    EXPECT_EQ(kStates, generator.GetStatesPerPhoneme());
    EXPECT_EQ(kFeatures, generator.GetModelInputWidth());
    // Without stretching after generation one chain serves both purposes, so the two getters give
    // the same object.
    EXPECT_EQ(generator.GetOutputTiming(), generator.GetGenerationTiming());
    EXPECT_FALSE(generator.HasTimingTuner());
    EXPECT_EQ(&t.label, generator.GetLabel());
    ASSERT_TRUE(generator.Open());
    const std::vector<uint64_t> endFrames = EndFrames(generator);
    ASSERT_EQ(6 * kStates, endFrames.size());
    ExpectContiguous(*generator.GetOutputTiming(), endFrames);

    // The same song gives the same timing again.
    generator.Close();
    // Constructing again on a closed generator is allowed and must not carry anything over that
    // changes the timing.
    ASSERT_EQ(0, generator.Construct(t.configuration).GetCode());
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(endFrames, EndFrames(generator));
}

// The emotion code is the mix of two rows by the ratios 0.5 and 0.5: (1 + 0) / 2 = 0.5, (0 + 0.5)
// / 2 = 0.25 and (0 + 1) / 2 = 0.5. The four speaker values follow as they are, so the input is 3
// + 4 columns wider than the label features.
TEST(DnnTimingGenerator, CodesFollowTheLabelFeaturesEmotionThenSpeaker) {
    TinyVoiceTiming t(Settings{{"DUR_EMOTION_CODE", "1,0,0;0,0.5,1"}, {"DUR_SPEAKER_CODE", "0.1,0.2,0.3,0.4"}});
    ASSERT_TRUE(t.loaded);
    ASSERT_TRUE(t.emotions.SetRatios({0.5, 0.5}));
    DnnTimingGenerator generator = t.Make();
    ASSERT_EQ(0, generator.Construct(t.configuration).GetCode());
    const uint64_t width = kFeatures + 3 + 4;
    ASSERT_EQ(width, generator.GetModelInputWidth());
    // The tiny voice's network reads the label features alone, so only the
    // rows it would be given are read here.
    ASSERT_TRUE(generator.Open());

    IRandomAccessParameter<double>* input = generator.GetModelInput();
    ASSERT_NE(nullptr, input);
    // The input is opened and closed on its own here, apart from the generator's Open.
    ASSERT_TRUE(input->Open());
    GeneratedParameters<double> rows(6, width);
    ASSERT_EQ(6u, input->Read(6, rows));
    const std::vector<double> codes = {0.5, 0.25, 0.5, 0.1, 0.2, 0.3, 0.4};
    // The codes do not depend on the phoneme, so the same seven values are expected in each row.
    for (uint64_t row = 0; row < 6; ++row) {
        for (uint64_t c = 0; c < codes.size(); ++c) {
            EXPECT_DOUBLE_EQ(codes[c], rows.GetVector(row)[kFeatures + c]) << row << " " << c;
        }
    }
    input->Close();
}

// Without code settings the input is exactly as wide as the label features. The rows of phoneme 0,
// a silence, and phoneme 2, a vowel, show that the features follow the label.
TEST(DnnTimingGenerator, TheNetworkReadsTheLabelFeaturesOnlyWithoutCodes) {
    TinyVoiceTiming t;
    ASSERT_TRUE(t.loaded);
    DnnTimingGenerator generator = t.Make();
    ASSERT_EQ(0, generator.Construct(t.configuration).GetCode());
    ASSERT_TRUE(generator.Open());
    IRandomAccessParameter<double>* input = generator.GetModelInput();
    ASSERT_NE(nullptr, input);
    ASSERT_TRUE(input->Open());
    GeneratedParameters<double> rows(6, kFeatures);
    ASSERT_EQ(6u, input->Read(6, rows));
    // The duration definitions tell silence (column 0) from vowels (column 2).
    EXPECT_EQ(1.0, rows.GetVector(0)[0]);
    EXPECT_EQ(0.0, rows.GetVector(0)[2]);
    EXPECT_EQ(0.0, rows.GetVector(2)[0]);
    EXPECT_EQ(1.0, rows.GetVector(2)[2]);
    input->Close();
}

// The rows the duration network gives for the fixture's six phonemes.
std::vector<std::vector<double>> NetworkRows(DnnTimingGenerator& generator) {
    // Opens and closes the output itself; both callers have opened the generator before. It uses
    // EXPECT because ASSERT cannot stand in a function that returns a value, and gives an empty
    // list when there is no output to read, which the callers catch by checking for six rows.
    IRandomAccessParameter<double>* output = generator.GetModelOutput();
    EXPECT_NE(nullptr, output);
    if (output == nullptr || !output->Open()) return {};
    GeneratedParameters<double> rows(6, TinyVoice::kDurationOutputs);
    EXPECT_EQ(6u, output->Read(6, rows));
    output->Close();
    std::vector<std::vector<double>> values;
    for (uint64_t row = 0; row < 6; ++row) {
        // Copies the values out, as the buffer ends with this function.
        values.emplace_back(rows.GetVector(row), rows.GetVector(row) + TinyVoice::kDurationOutputs);
    }
    return values;
}

// Reads the same song through a voice without codes and one with them, and subtracts the rows.
// What the network makes of the label features cancels out, so the difference shows which code
// arrived in which column.
TEST(DnnTimingGenerator, TheNetworkIsGivenTheStyleEmotionAndSpeakerCodesAfterTheLabelFeatures) {
    TinyVoiceTiming plain;
    ASSERT_TRUE(plain.loaded);
    DnnTimingGenerator plainGenerator = plain.Make();
    ASSERT_EQ(0, plainGenerator.Construct(plain.configuration).GetCode());
    EXPECT_EQ(kFeatures, plainGenerator.GetModelInputWidth());
    ASSERT_TRUE(plainGenerator.Open());
    const std::vector<std::vector<double>> plainRows = NetworkRows(plainGenerator);
    ASSERT_EQ(6u, plainRows.size());

    TinyVoiceTiming coded({}, TinyVoice::MakeWithDurationCodes(CANTELO_TEST_MODEL_DIR));
    ASSERT_TRUE(coded.loaded);
    DnnTimingGenerator generator = coded.Make();
    ASSERT_EQ(0, generator.Construct(coded.configuration).GetCode());
    ASSERT_EQ(kFeatures + TinyVoice::kDurationCodeWidth, generator.GetModelInputWidth());
    ASSERT_TRUE(generator.Open());
    const std::vector<std::vector<double>> rows = NetworkRows(generator);
    ASSERT_EQ(6u, rows.size());

    // The network adds input column F + k to output k: the style code comes
    // in at column F, the emotion code at F + 2, the speaker code at F + 5.
    const std::vector<double> codes = {0.25, 0.5, 0.125, 0.375, 0.625, 0.0625, 0.1875, 0.3125, 0.4375};
    ASSERT_EQ(TinyVoice::kDurationCodeWidth, codes.size());
    for (uint64_t row = 0; row < 6; ++row) {
        for (uint64_t k = 0; k < TinyVoice::kDurationOutputs; ++k) {
            const double added = k < codes.size() ? codes[k] : 0.0;
            EXPECT_NEAR(added, rows[row][k] - plainRows[row][k], 1e-6) << "row " << row << " output " << k;
        }
    }
    // The codes lengthen the states, and the chain still times every frame.
    ExpectContiguous(*generator.GetOutputTiming(), EndFrames(generator));
}

// With stretching after generation the output and the generation get separate chains. The output
// chain has the phoneme durations, so it accepts extension type 2, while no tuner is built and
// setting a tune throws.
TEST(DnnTimingGenerator, WithoutRealignmentThePhonemePairFeedsBothChains) {
    TinyVoiceTiming t;
    ASSERT_TRUE(t.loaded);
    t.configuration.stretchAfterGeneration = true;
    DnnTimingGenerator generator = t.Make();
    ASSERT_EQ(0, generator.Construct(t.configuration).GetCode());
    ASSERT_NE(generator.GetOutputTiming(), generator.GetGenerationTiming());
    EXPECT_EQ(generator.GetGenerationTiming(), generator.GetGenerationTiming2());
    // One-state extension needs phoneme durations in the output chain.
    EXPECT_TRUE(generator.SetExtensionType(2));
    ASSERT_TRUE(generator.Open());
    const std::vector<uint64_t> endFrames = EndFrames(generator);
    ExpectContiguous(*generator.GetOutputTiming(), endFrames);
    // The generation chain follows the network alone, through every phoneme.
    ITimingInfoGetter& generation = *generator.GetGenerationTiming();
    // Counts the frames up to the first unfilled one. The last filled frame must lie in the last
    // state of phoneme 5, which shows that the chain did not stop early.
    uint64_t frame = 0;
    while (generation.GetTimingInfo(frame).IsFilled()) ++frame;
    // Guards the frame - 1 below, which would wrap round for an empty chain.
    ASSERT_GT(frame, 0u);
    EXPECT_EQ(5u, generation.GetTimingInfo(frame - 1).phonemeIndex);
    EXPECT_EQ(kStates - 1, generation.GetTimingInfo(frame - 1).stateIndex);
    EXPECT_EQ("DnnTimingGenerator::SetTimingTune() Not constructed.", ErrorOf([&] { generator.SetTimingTune(1); }));
}

// Realignment gives the phoneme durations to the tuner, so the chain itself has none and refuses
// type 2, which needs them. Types 0 and 1 work on the states alone and are still accepted.
TEST(DnnTimingGenerator, RealignmentTunesThePhonemePairInsteadOfUsingIt) {
    TinyVoiceTiming t(Settings{{"BASIC_TIMING_GAPS", "*-a+*:2"}});
    ASSERT_TRUE(t.loaded);
    t.configuration.realignTiming = true;
    DnnTimingGenerator generator = t.Make();
    ASSERT_EQ(0, generator.Construct(t.configuration).GetCode());
    EXPECT_TRUE(generator.HasTimingTuner());
    EXPECT_TRUE(generator.SetTimingTune(0.5));
    EXPECT_EQ(0.5, generator.GetTimingTune());
    EXPECT_FALSE(generator.SetExtensionType(2));
    EXPECT_TRUE(generator.SetExtensionType(1));
    EXPECT_TRUE(generator.SetExtensionType(0));
    ASSERT_TRUE(generator.Open());
    ExpectContiguous(*generator.GetOutputTiming(), EndFrames(generator));
}

// The three entries fail in different ways: no colon, a gap that is not a number, and an empty
// pattern. Construct still succeeds and the song is still timed, but without a tuner. Type 2 stays
// refused, so losing the tuner does not bring the phoneme durations back into the chain.
TEST(DnnTimingGenerator, ARejectedGapEntryLeavesTheChainWithoutTuner) {
    for (const char* gaps : {"no colon", "*-a+*:not a number", ":1"}) {
        TinyVoiceTiming t(Settings{{"BASIC_TIMING_GAPS", gaps}});
        ASSERT_TRUE(t.loaded) << gaps;
        t.configuration.realignTiming = true;
        DnnTimingGenerator generator = t.Make();
        ASSERT_EQ(0, generator.Construct(t.configuration).GetCode()) << gaps;
        EXPECT_FALSE(generator.HasTimingTuner()) << gaps;
        EXPECT_EQ("DnnTimingGenerator::SetTimingTune() Not constructed.", ErrorOf([&] { generator.SetTimingTune(1); }));
        EXPECT_FALSE(generator.SetExtensionType(2)) << gaps;
        ASSERT_TRUE(generator.Open()) << gaps;
        ExpectContiguous(*generator.GetOutputTiming(), EndFrames(generator));
    }
}

// Before Construct the calls answer in two ways: opening and the speed, tune and timing getters
// throw with their own name, while the extension type and timing parameter setters return false
// and the output timing is null. Close may be called. GetLabel depends on the holder and not on
// Construct, so it throws only once the label is taken away.
TEST(DnnTimingGenerator, BeforeConstructEveryOperationSaysSo) {
    TinyVoiceTiming t;
    DnnTimingGenerator generator = t.Make();
    EXPECT_EQ("DnnTimingGenerator::Open() Not constructed.", ErrorOf([&] { generator.Open(); }));
    EXPECT_EQ("DnnTimingGenerator::SetSpeedRatio() Not constructed.", ErrorOf([&] { generator.SetSpeedRatio(1); }));
    EXPECT_EQ("DnnTimingGenerator::GetSpeedRatio() Not constructed.", ErrorOf([&] { generator.GetSpeedRatio(); }));
    std::vector<uint64_t> list;
    EXPECT_EQ("DnnTimingGenerator::GetTimingParameters() Not constructed.",
              ErrorOf([&] { generator.GetTimingParameters(list); }));
    EXPECT_EQ("DnnTimingGenerator::GetTimingTune() Not constructed.", ErrorOf([&] { generator.GetTimingTune(); }));
    EXPECT_FALSE(generator.SetExtensionType(0));
    EXPECT_FALSE(generator.SetTimingParameters({}));
    EXPECT_EQ(nullptr, generator.GetOutputTiming());
    generator.Close();
    t.holder.SetLabel(nullptr);
    EXPECT_EQ("DnnTimingGenerator::GetLabel() Label is nullptr.", ErrorOf([&] { generator.GetLabel(); }));
}

}  // namespace
