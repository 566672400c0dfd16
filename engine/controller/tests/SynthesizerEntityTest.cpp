/*
 * Drives SynthesizerEntity against a test synthesizer and checks the guards before Initialize, the
 * turning of times into sample ranges, the exchange of blocks with the notifier, and the
 * forwarding of labels and parameters. Start initializes the entity and sets a label of one entry,
 * which the tests that ask for sound need first. Samples then pass through the entity to
 * BlockRecorder, whose answer sets the length of the next block. The tests adjust the synthesizer
 * through creator_.settings before Start and look at what reached it through creator_.state
 * afterwards. A separate test covers the reservation made by WaveformBufferNotifier.
 */
#include "engine/controller/SynthesizerEntity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/controller/WaveformBufferNotifier.h"
#include "engine/controller/tests/TestSynthesizer.h"
#include "engine/core/Configuration.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/labels/tests/TestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::TestLabel;
using nwsinger2::testing::TestSynthesizer;
using nwsinger2::testing::TestSynthesizerCreator;

namespace {

// Keeps every block and answers with a set length (0 keeps the block's own).
class BlockRecorder : public SynthesizerEntity::INotifier {
public:
    uint64_t Write(const std::vector<double>& samples) override {
        blocks.push_back(samples);
        samples_.insert(samples_.end(), samples.begin(), samples.end());
        // Decided after the block is stored, so a recorder that stops at block 1 still holds that
        // block.
        if (stopAfter != 0 && blocks.size() == stopAfter) return 0;
        return answer != 0 ? answer : samples.size();
    }
    const std::vector<double>& Samples() const { return samples_; }

    // Keeps the borders between blocks, while samples_ holds the same samples in one run for
    // checks by index.
    std::vector<std::vector<double>> blocks;
    uint64_t answer = 0;
    // The number of blocks after which Write answers 0; 0 means no stop.
    size_t stopAfter = 0;

private:
    std::vector<double> samples_;
};

// A negative time is left unset and not passed on, because the setters throw for it. Range(-1,
// 0.005) therefore carries an end time only.
SynthesizerEntity::Condition Range(double begin, double end) {
    SynthesizerEntity::Condition condition;
    if (begin >= 0) condition.SetBeginTime(begin);
    if (end >= 0) condition.SetEndTime(end);
    return condition;
}

class SynthesizerEntityTest : public ::testing::Test {
protected:
    // Initialize has to come first, since SetLabel throws without a synthesizer. The source ends
    // with the label, so labelSeconds also limits how much sound a test can get.
    void Start(double labelSeconds = 3.0) {
        ASSERT_EQ(entity_.Initialize(creator_, Configuration()), StatusCode::Success);
        TestLabel label;
        label.Add({"440"}, 0.0, labelSeconds);
        ASSERT_TRUE(entity_.SetLabel(label));
    }

    // Members are destroyed in reverse order, so the creator outlives the entity and the
    // synthesizer it made for it.
    TestSynthesizerCreator creator_;
    SynthesizerEntity entity_;
};

}  // namespace

TEST(SynthesizerEntityCondition, TimesMustNotBeNegative) {
    SynthesizerEntity::Condition condition;
    ExpectThrowWithText<std::invalid_argument>([&] { condition.SetBeginTime(-0.1); },
                                               "SynthesizerEntity::SetBeginTime() Given time has to be plus.");
    ExpectThrowWithText<std::invalid_argument>([&] { condition.SetEndTime(-2); },
                                               "SynthesizerEntity::SetEndTime() Given time has to be plus.");
    EXPECT_EQ(condition.GetBeginTime(), -1.0) << "a refused time keeps the previous one";
    // The message asks for a plus, yet 0 is accepted: only times below it are refused.
    condition.SetBeginTime(0);
    EXPECT_EQ(condition.GetBeginTime(), 0.0);
}

// The entity is used here without Initialize. The check for a synthesizer comes before the
// arguments count, so even an empty label or a Condition without times gives the same exception.
TEST_F(SynthesizerEntityTest, EveryOperationNeedsASynthesizer) {
    std::vector<double> values;
    BlockRecorder recorder;
    const std::function<void()> operations[] = {
        [&] { entity_.SetGlobalParameter(3, 0.5); },
        [&] { entity_.UnsetGlobalParameter(3); },
        [&] { entity_.SetVocoderParameter(5, 0.5); },
        [&] { entity_.GetGlobalInterpolationRatio(false); },
        [&] { entity_.SetGlobalInterpolationRatio({1.0}, true); },
        [&] { entity_.GetParameterCategory1(1, values); },
        [&] { entity_.SetParameterCategory1(1, values); },
        [&] { entity_.UnsetParameterCategory1(1); },
        [&] { entity_.GetParameterCategory2(2, values); },
        [&] { entity_.SetParameterCategory2(2, values); },
        [&] { entity_.UnsetParameterCategory2(2); },
        [&] { entity_.GetParameterCategory3(5, values, -1e10, -1e10, true); },
        [&] { entity_.SetParameterCategory3(5, values); },
        [&] { entity_.UnsetParameterCategory3(5); },
        [&] { entity_.SetSamplingFrequency(44100); },
        [&] { entity_.SetLabel(TestLabel()); },
        [&] { entity_.Synthesize(SynthesizerEntity::Condition(), recorder); },
    };
    for (const auto& operation : operations)
        ExpectThrowWithText<std::logic_error>(operation, "Synthesizer is not initialized.");
    // Kept out of the table because this call depends on the resampler and so throws another text.
    ExpectThrowWithText<std::logic_error>([&] { entity_.GetSamplingFrequency(); }, "Resampler is not initialized.");
}

// After a refused creation the entity is as unusable as before Initialize, and its calls keep
// throwing.
TEST_F(SynthesizerEntityTest, ACreatorWithoutSynthesizerGivesStatus1) {
    creator_.refuse = true;
    EXPECT_EQ(entity_.Initialize(creator_, Configuration()), StatusCode::UnknownError);
    ExpectThrowWithText<std::logic_error>([&] { entity_.SetGlobalParameter(3, 0); }, "Synthesizer is not initialized.");
}

TEST_F(SynthesizerEntityTest, OutputStartsAtTheVoicesRateAndFinalizeReleasesIt) {
    // Differs from the 48000 used elsewhere, so the rate read back must come from the voice's
    // settings.
    creator_.settings.samplingFrequency = 22050;
    Start();
    EXPECT_EQ(entity_.GetSamplingFrequency(), 22050u);
    entity_.Finalize();
    ExpectThrowWithText<std::logic_error>([&] { entity_.GetSamplingFrequency(); }, "Resampler is not initialized.");
}

// At 48000 samples a second, 1.5 to 2.0 s is sample 72000 up to but not including 96000, thus
// 24000 samples. 0.00001 s is 0.48 of a sample and becomes sample 0. An unset begin means the
// start; an unset end runs to the end of the source, which leaves 144000 - 143520 = 480 samples
// after 2.99 s. An empty range delivers nothing and still returns true.
TEST_F(SynthesizerEntityTest, TimeRangesBecomeSampleRangesAtTheOutputRate) {
    Start();
    const struct {
        double begin;
        double end;
        uint64_t first;
        uint64_t count;
    } cases[] = {
        {1.5, 2.0, 72000, 24000}, {0.00001, 0.01, 0, 480}, {-1, 0.005, 0, 240},
        {2.99, -1, 143520, 480},  {0.0, 0.0, 0, 0},
    };
    for (const auto& c : cases) {
        BlockRecorder recorder;
        EXPECT_TRUE(entity_.Synthesize(Range(c.begin, c.end), recorder)) << c.begin;
        ASSERT_EQ(recorder.Samples().size(), c.count) << c.begin;
        // The expected value is computed from the absolute position first + i, which exposes a
        // seek that lands beside its target. The step of 97 shares no factor with the 240 samples
        // of a frame, so the checks fall on varying places within the frames.
        for (uint64_t i = 0; i < c.count; i += 97)
            EXPECT_DOUBLE_EQ(recorder.Samples()[i], TestSynthesizer::SampleOf(440, 48000, c.first + i)) << c.begin;
    }
}

// 0.01 s is 480 samples, delivered as 240 + 100 + 100 + 40. The answer can only act from the
// second block on, since no Write has been called before the first.
TEST_F(SynthesizerEntityTest, BlocksFollowTheNotifiersAnswer) {
    Start();
    BlockRecorder recorder;
    recorder.answer = 100;
    EXPECT_TRUE(entity_.Synthesize(Range(0, 0.01), recorder));
    ASSERT_EQ(recorder.blocks.size(), 4u);
    EXPECT_EQ(recorder.blocks[0].size(), 240u) << "the first block is one frame";
    EXPECT_EQ(recorder.blocks[1].size(), 100u);
    EXPECT_EQ(recorder.blocks[3].size(), 40u) << "the last block ends at the end time";
}

// False tells a stop asked for by the notifier from a range that ran out, which gives true in the
// next test.
TEST_F(SynthesizerEntityTest, ANotifierAnswering0StopsAfterItsBlock) {
    Start();
    BlockRecorder recorder;
    recorder.stopAfter = 1;
    EXPECT_FALSE(entity_.Synthesize(Range(0, 1), recorder));
    EXPECT_EQ(recorder.blocks.size(), 1u);
}

// The label ends at 0.5 s, so 24000 of the 48000 samples asked for arrive. An exhausted source
// counts as success.
TEST_F(SynthesizerEntityTest, ASourceThatEndsEarlyEndsTheRange) {
    Start(0.5);
    BlockRecorder recorder;
    EXPECT_TRUE(entity_.Synthesize(Range(0, 1), recorder));
    EXPECT_EQ(recorder.Samples().size(), 24000u);
}

// Both ends drop to a multiple of 240 samples: 1000 is 4 * 240 + 40 and 1199 is 4 * 240 + 239, so
// both become 960 and the range is empty.
TEST_F(SynthesizerEntityTest, RealtimeSpeedControlAlignsTheRangeToBlocks) {
    creator_.settings.realtimeSpeedControl = true;
    Start();
    BlockRecorder recorder;
    EXPECT_TRUE(entity_.Synthesize(Range(1000.0 / 48000, 1199.0 / 48000), recorder));
    EXPECT_TRUE(recorder.blocks.empty()) << "first 1000 and last 1199 both become 960";
    EXPECT_FALSE(entity_.SetSamplingFrequency(44100));
    EXPECT_EQ(entity_.GetSamplingFrequency(), 48000u);
}

// The end is the earlier of the end asked for and 2.5 + 1 = 3.5 s. From 1.0 s that leaves 2.5 s,
// or 120000 samples. A begin at 4.0 s lies past it and must give 0, because the unsigned count
// cannot go below.
TEST_F(SynthesizerEntityTest, TheExpectedLengthRunsToTheLabelsEndAndASecondMore) {
    Start(2.5);
    const struct {
        double begin;
        double end;
        uint64_t expected;
    } cases[] = {
        {-1, -1, 168000},    // the whole label and a second
        {1.0, -1, 120000},   // from the begin on
        {0.5, 1.0, 24000},   // a range inside the label
        {1.0, 9.0, 120000},  // an end past the label stops a second after it
        {4.0, -1, 0},        // a begin past the label and its second
    };
    for (const auto& c : cases) EXPECT_EQ(entity_.ExpectedSamples(Range(c.begin, c.end)), c.expected) << c.begin;
}

// 400 blocks of 240 are 96000 samples, fewer than the 100000 reserved, so no Write has a reason to
// move the storage. The 9.0 left in the vector must be gone after Begin, or the size would be
// 96001.
TEST(WaveformBufferNotifier, AnExpectedJobIsReservedAtOnceAndKeepsItsSamples) {
    std::vector<double> buffer{9.0};
    WaveformBufferNotifier notifier(&buffer);
    notifier.Begin(48000);
    notifier.Expect(100000);
    EXPECT_GE(buffer.capacity(), 100000u);
    // Taken after Expect, because reserving may itself move the storage.
    const double* storage = buffer.data();
    std::vector<double> block(240, 0.5);
    for (int i = 0; i < 400; ++i) notifier.Write(block);
    EXPECT_EQ(buffer.size(), 96000u);
    EXPECT_EQ(buffer.data(), storage) << "a buffer that was reserved whole never moves";
    notifier.Expect(10);
    EXPECT_EQ(buffer.size(), 96000u) << "a smaller expectation changes nothing";
}

TEST_F(SynthesizerEntityTest, TheWaitFlagReachesTheSynthesizer) {
    Start();
    SynthesizerEntity::Condition condition = Range(0, 0.001);
    // The flag is true by default, so the test needs false to see that the condition's value is
    // passed on.
    condition.SetWaitForParameters(false);
    BlockRecorder recorder;
    entity_.Synthesize(condition, recorder);
    EXPECT_FALSE(creator_.state->blockingRead);
}

// Labels are compared by content: a second object with the same entry opens nothing, while going
// from 440 to 220 opens the output once more. The count is taken after Start, whose own label may
// already have opened it.
TEST_F(SynthesizerEntityTest, OnlyAChangedLabelReopensTheOutput) {
    Start();
    const int opens = creator_.state->opens;
    TestLabel same;
    same.Add({"440"}, 0.0, 3.0);
    EXPECT_TRUE(entity_.SetLabel(same));
    EXPECT_EQ(creator_.state->opens, opens);
    TestLabel other;
    other.Add({"220"}, 0.0, 3.0);
    EXPECT_TRUE(entity_.SetLabel(other));
    EXPECT_EQ(creator_.state->opens, opens + 1);
    EXPECT_FALSE(entity_.SetLabel(TestLabel())) << "the synthesizer refuses an empty label";
}

TEST_F(SynthesizerEntityTest, ParameterOperationsReachTheSynthesizer) {
    Start();
    EXPECT_TRUE(entity_.SetGlobalParameter(13, 0.25));
    EXPECT_EQ(creator_.state->globalParameters[13], 0.25);
    entity_.UnsetGlobalParameter(13);
    EXPECT_EQ(creator_.state->unsetGlobalParameters, std::vector<uint32_t>{13});
    EXPECT_TRUE(entity_.SetVocoderParameter(5, 2.5));
    EXPECT_EQ(creator_.state->vocoderParameters[5], 2.5);
    EXPECT_TRUE(entity_.SetGlobalInterpolationRatio({0.25, 0.75}, true));
    EXPECT_EQ(entity_.GetGlobalInterpolationRatio(true), (std::vector<double>{0.25, 0.75}));
    // Emotion and style ratios are held apart, so setting the style ratios leaves these at 1.0.
    EXPECT_EQ(entity_.GetGlobalInterpolationRatio(false), std::vector<double>{1.0});
    std::vector<double> out;
    EXPECT_TRUE(entity_.SetParameterCategory3(5, {1, 2}));
    EXPECT_TRUE(entity_.GetParameterCategory3(5, out, 0.5, -1e10, true));
    EXPECT_EQ(out, (std::vector<double>{1, 2}));
    // The test synthesizer notes the arguments of the ranged read as numbers: begin 0.5, end -1e10
    // passed on unchanged, and the flag true as 1.0.
    EXPECT_EQ(creator_.state->parameters["range"], (std::vector<double>{0.5, -1e10, 1.0}));
    EXPECT_TRUE(entity_.SetParameterCategory2(2, {0.1}));
    EXPECT_TRUE(entity_.GetParameterCategory2(2, out));
    EXPECT_EQ(out, std::vector<double>{0.1});
    EXPECT_TRUE(entity_.UnsetParameterCategory1(1));
    // From here the synthesizer refuses, and the entity has to hand on its false and not throw.
    creator_.state->accept = false;
    EXPECT_FALSE(entity_.SetParameterCategory1(1, {1}));
}
