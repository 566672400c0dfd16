/*
 * Checks what the public singer interface reports when it is used without a voice or with
 * unsuitable arguments. Results come back as plain integers, 6 for a missing voice and 5 for a
 * refused argument, while unset calls for global values and negative condition times throw. The
 * last test goes one layer down, to SingerSynthesizer with a test voice.
 */
#include "engine/api/NWSinger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/tests/ApplicationRecorder.h"
#include "engine/controller/SingerSynthesizer.h"
#include "engine/controller/tests/TestSynthesizer.h"
#include "engine/core/Configuration.h"
#include "engine/core/tests/ExpectThrowWithText.h"

using namespace nwsinger2;
using nwsinger2::testing::ApplicationRecorder;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::TestSynthesizerCreator;

TEST(NWSinger, BeforeAVoiceIsSetEveryOperationReports6) {
    NWSinger singer;
    std::vector<double> out;
    EXPECT_EQ(singer.SetSamplingFrequency(44100), 6);
    EXPECT_EQ(singer.SetGlobalAlpha(0.5), 6);
    EXPECT_EQ(singer.SetGlobalHusky(0.5), 6);
    EXPECT_EQ(singer.SetVocoderLogF0Shift(0.5), 6);
    EXPECT_EQ(singer.SetGlobalInterpolationRatio({1.0}, false), 6);
    EXPECT_EQ(singer.GetGlobalInterpolationRatio(out, true), 6);
    EXPECT_EQ(singer.SetParameter(8, {1.0}), 6);
    // Kind 8 accepts closed time bounds, so the call gets as far as the missing voice and gives 6
    // instead of 5.
    EXPECT_EQ(singer.GetParameter(8, out, 0.0, 5.0, false), 6);
    EXPECT_EQ(singer.GetParameter(1, out, -1e10, -1e10, false), 6) << "open bounds reach the synthesizer";
    EXPECT_EQ(singer.UnsetParameter(0), 6);
    NWAnalyzedScore analysed;
    EXPECT_EQ(singer.SetAnalyzedScore(analysed), 6);
    // Stopping and finalizing succeed without a voice, so cleaning up needs no check beforehand.
    EXPECT_EQ(singer.Stop(), 0);
    EXPECT_EQ(singer.Finalize(), 0);
    ExpectThrowWithText<std::logic_error>([&] { singer.UnsetGlobalAlpha(); }, "Synthesizer is not initialized.");
    ExpectThrowWithText<std::logic_error>([&] { singer.UnsetGlobalVibratoFrequency(); },
                                          "Synthesizer is not initialized.");
}

// The singer has no voice here either, so getting 5 and not 6 shows that kind and bounds are
// checked before the voice is.
TEST(NWSinger, UnknownKindsAndClosedBoundsOfUntimedKindsReport5) {
    NWSinger singer;
    std::vector<double> out;
    EXPECT_EQ(singer.SetParameter(15, {1.0}), 5);
    EXPECT_EQ(singer.UnsetParameter(100), 5);
    EXPECT_EQ(singer.GetParameter(9999, out, -1e10, -1e10, false), 5);
    EXPECT_EQ(singer.GetParameter(1, out, 0.0, 5.0, false), 5);
    // One closed bound is enough for a refusal: the begin is open at -1e10, but the end is 5.0.
    EXPECT_EQ(singer.GetParameter(0, out, -1e10, 5.0, false), 5);
}

TEST(NWSinger, SynthesisBeforeAVoiceIsSetEndsWith6AndNoBegin) {
    NWSinger singer;
    ApplicationRecorder sync;
    NWSynthCondition condition;
    condition.SetNotifier(&sync);
    EXPECT_EQ(singer.Synthesize(condition, false), 6);
    EXPECT_EQ(sync.Calls(), std::vector<std::string>{"End 6"});

    ApplicationRecorder async;
    NWSynthCondition asyncCondition;
    asyncCondition.SetNotifier(&async);
    // The call itself returns 0 because the job was posted; the 6 arrives later, through the
    // notifier.
    EXPECT_EQ(singer.Synthesize(asyncCondition, true), 0);
    ASSERT_TRUE(async.WaitForEnd());
    EXPECT_EQ(async.Calls(), std::vector<std::string>{"End 6"});
}

TEST(NWSynthCondition, TimesMustNotBeNegative) {
    NWSynthCondition condition;
    ExpectThrowWithText<std::invalid_argument>([&] { condition.SetBeginTime(-0.1); },
                                               "SynthesizerEntity::SetBeginTime() Given time has to be plus.");
    ExpectThrowWithText<std::invalid_argument>([&] { condition.SetEndTime(-1); },
                                               "SynthesizerEntity::SetEndTime() Given time has to be plus.");
    // Zero is the lowest time accepted, for the begin as well as the end.
    condition.SetBeginTime(0);
    condition.SetEndTime(0);
}

TEST(SingerSynthesizer, AVoiceWhoseLabelKindHasNoMakerGetsNoLabel) {
    const uint32_t kOtherLabelType = 3;
    TestSynthesizerCreator creator;
    SingerSynthesizer synthesizer;
    // Initialize accepts a label kind it cannot make labels for; the refusal comes only when a
    // score is set.
    ASSERT_EQ(synthesizer.Initialize(creator, kOtherLabelType, Configuration()), StatusCode::Success);
    SingerAnalyzedScore analysed;
    EXPECT_EQ(synthesizer.SetAnalyzedScore(analysed), StatusCode::InvalidInputError);
    // The count shows that the score was turned down before a label reached the voice.
    EXPECT_EQ(creator.state->labelsSet, 0);
}
