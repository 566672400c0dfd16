/*
 * Checks how a window of states is given whole numbers of frames from means and variances. Each
 * test builds a Voice, whose matrix rows act as the model, and asks its decider for a window with
 * or without a target length. Tables of cases then vary one influence at a time: the extension
 * type, speed, user lengths, skipping, shortened silence and the variance limit. The other tests
 * cover statistics that cannot be used, short sources, opening and closing, and the values the
 * setters refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/DurationDecider.h"
#include "engine/timing/tests/TimingTestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::PhonemeNameOfTestLabel;
using nwsinger2::testing::PlainLabel;
using nwsinger2::testing::TimingTestLabel;

namespace {

using Rows = std::vector<std::vector<double>>;
using Frames = std::vector<uint64_t>;
// Passed as the target when the window should take its length from the model.
constexpr uint64_t kNoTarget = IDurationDecider::kNoTarget;
constexpr double kNotGiven = LabelTime::kNoDuration;

// A voice of one mix: per phoneme its state means then variances and,
// when given, its phoneme mean and variance.
struct Voice {
    // The states per phoneme are half the width of the first row, so there must be at least one
    // state row: {2.4, 3.3, 1, 1} means two states. The decider gets a phoneme source only when
    // phoneme rows are given, and several rules below depend on that. It is already open when a
    // test receives it.
    Voice(TimingTestLabel testLabel, const Rows& stateRows, const Rows& phonemeRows = {}, bool allowSkipping = false)
        : label(std::move(testLabel)),
          states(MakeMatrix(stateRows), &holder),
          phonemes(MakeMatrix(phonemeRows), &holder),
          decider(&states, &ratio, stateRows.front().size() / 2, allowSkipping,
                  phonemeRows.empty() ? nullptr : &phonemes) {
        holder.SetLabel(&label);
        ratio.SetRatios({1.0});
        decider.Open();
    }

    // Counts first and count in states across the song, not in phonemes: with two states each,
    // state 3 is the second state of phoneme 1.
    Frames Decide(uint64_t first, uint64_t count, uint64_t target = kNoTarget) {
        Frames frames;
        EXPECT_TRUE(decider.DecideDuration(first, count, target, frames));
        return frames;
    }

    // The members below hold pointers to the ones above, so the order matters: the decider is
    // built last and destroyed first.
    TimingTestLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio ratio;
    MatrixParameterReader<double> states;
    MatrixParameterReader<double> phonemes;
    DurationDecider decider;
};

StateDurationRecord Record(double mean, double variance, uint64_t minimum = 1,
                           uint64_t maximum = StateDurationRecord::kUnbounded) {
    StateDurationRecord record;
    record.mean = mean;
    record.variance = variance;
    record.minimum = minimum;
    record.maximum = maximum;
    return record;
}

// Row of N means then N variances, every state alike.
std::vector<double> Alike(uint64_t states, double mean, double variance) {
    std::vector<double> row(states, mean);
    // Resizing fills only the new second half, so Alike(3, 10, 1) gives {10, 10, 10, 1, 1, 1}.
    row.resize(2 * states, variance);
    return row;
}

}  // namespace

// Feeds records straight to the fitting step. The gap between the target and the sum of the means
// is shared in proportion to the variances, the results are rounded, and single frames are then
// added or taken until the target is met, as far as the minimums allow.
TEST(DurationDecider, SetSpecifiedDurationMovesEachStateByItsVariance) {
    struct Case {
        const char* what;
        int32_t type;
        std::vector<StateDurationRecord> records;
        uint64_t target;
        Frames frames;
    };
    // The means add up to 6.5 and the variances to 7. For a target of 8 the gap of 1.5 gives about
    // 2.21, 2.43 and 3.36, rounded to 2, 2 and 3; the missing eighth frame goes to the last state,
    // which has the largest variance.
    const std::vector<StateDurationRecord> three = {Record(2.0, 1), Record(2.0, 2), Record(2.5, 4)};
    // The last two cases differ only in the means they start from. Clamped to the minimum of 1,
    // the means add up to 13, and 0.25 more for each rounds to 1, 1, 1, 10 with one frame left
    // over. The raw means add up to 10.3, and 0.925 more for each rounds to 1, 1, 1, 11 at once.
    const Case cases[] = {
        {"rounding leaves one frame: the cheapest state takes it", DurationDecider::kAllStateDist, three, 8, {2, 2, 4}},
        {"rounding meets the target", DurationDecider::kAllStateDist, three, 7, {2, 2, 3}},
        {"one frame too many: the cheapest state gives it", DurationDecider::kAllStateDist, three, 5, {2, 2, 1}},
        {"a target below the minimums gives the minimums", DurationDecider::kAllStateDist, three, 1, {1, 1, 1}},
        {"maximums give way when nothing else can grow",
         DurationDecider::kAllStateDist,
         {Record(2, 1, 1, 2), Record(2, 1, 1, 2)},
         6,
         {3, 3}},
        {"fitted against the clamped means",
         DurationDecider::kAllStateDist,
         {Record(0.1, 1), Record(0.1, 1), Record(0.1, 1), Record(10, 1)},
         14,
         {2, 1, 1, 10}},
        {"fitted against the raw means",
         DurationDecider::kAllStateDistWithBug,
         {Record(0.1, 1), Record(0.1, 1), Record(0.1, 1), Record(10, 1)},
         14,
         {1, 1, 1, 11}},
    };
    Voice voice(PlainLabel(1), {Alike(1, 1, 1)}, {{1, 1}});
    for (const Case& c : cases) {
        ASSERT_TRUE(voice.decider.SetExtensionType(c.type));
        // The frames are written into the records, so each case works on its own copy.
        std::vector<StateDurationRecord> records = c.records;
        voice.decider.SetSpecifiedDuration(records.data(), records.size(), c.target);
        Frames frames;
        for (const StateDurationRecord& record : records) frames.push_back(record.frames);
        EXPECT_EQ(c.frames, frames) << c.what;
    }
}

// The sum 5.7 is rounded to 6, not each state by itself, which would give 2 + 3 = 5. Sharing the
// 0.3 adds 0.15 to each state, and 2.55 and 3.45 both round to 3.
TEST(DurationDecider, WithoutTargetTheWindowLastsItsRoundedMeans) {
    Voice voice(PlainLabel(1), {{2.4, 3.3, 1, 1}});
    EXPECT_EQ((Frames{3, 3}), voice.Decide(0, 2));
}

// The window covers the second state of phoneme 0 (mean 2) and the first of phoneme 1 (mean 3);
// the target of 7 adds one frame to each. The means of 9 belong to states outside the window and
// would show if they took part in the fit.
TEST(DurationDecider, AWindowInsidePhonemesReadsThemWholeAndFitsOnlyItsStates) {
    Voice voice(PlainLabel(3), {{9, 2, 1, 1}, {3, 9, 1, 1}, {9, 9, 1, 1}});
    EXPECT_EQ((Frames{3, 4}), voice.Decide(1, 2, 7));
    EXPECT_EQ(2u, voice.states.GetPosition()) << "phonemes 0 and 1 were read";
    EXPECT_EQ(2u, voice.states.framesRead);
    EXPECT_EQ((Frames{9}), voice.Decide(3, 1));
    EXPECT_EQ(3u, voice.states.framesRead) << "only phoneme 1";
}

// The phoneme source gives a length of 10 for two states of 5, so a speed of 2 leaves 5 frames,
// split 2 and 3. A user length of 8 replaces that length, giving 4 and 4. Without a phoneme source
// neither has any effect and the states keep their means.
TEST(DurationDecider, SpeedRatiosAndUserLengthsActOnlyWithAPhonemeSource) {
    struct Case {
        const char* what;
        bool phonemeSource;
        double speed;
        std::vector<double> voiceSpeeds;
        double length;
        bool lengthIgnored;
        Frames frames;
    };
    const Case cases[] = {
        {"the model length", true, 1.0, {}, kNotGiven, false, {5, 5}},
        {"twice as fast halves the phoneme", true, 2.0, {}, kNotGiven, false, {2, 3}},
        {"the voice's own speed", true, 1.0, {2.0}, kNotGiven, false, {2, 3}},
        {"speeds multiply", true, 0.5, {2.0}, kNotGiven, false, {5, 5}},
        {"the user's length wins over the speed", true, 2.0, {}, 8, false, {4, 4}},
        {"an ignored user length leaves the speed", true, 2.0, {}, 8, true, {2, 3}},
        {"no phoneme source: no speed", false, 2.0, {2.0}, kNotGiven, false, {5, 5}},
        {"no phoneme source: no user length", false, 1.0, {}, 8, false, {5, 5}},
    };
    for (const Case& c : cases) {
        Voice voice(TimingTestLabel({{"a", c.length}}), {{5, 5, 1, 1}}, c.phonemeSource ? Rows{{10, 1}} : Rows{});
        voice.decider.SetSpeedRatio(c.speed);
        ASSERT_TRUE(voice.decider.SetSpeedRatioList(c.voiceSpeeds)) << c.what;
        voice.decider.SetSpecifiedLengthIgnored(c.lengthIgnored);
        EXPECT_EQ(c.frames, voice.Decide(0, 2)) << c.what;
    }
}

// The user's length of 12 replaces the phoneme mean of 6 and leaves 6 frames to add to three
// states of 2. Shared by variances 1, 3 and 2 they give 3, 5 and 4; with one-state extension all
// six go to a single state, chosen by the larger variance among the states after the first.
TEST(DurationDecider, OneStateDistributionPutsAllGrowthIntoOneLaterState) {
    struct Case {
        const char* what;
        int32_t type;
        std::vector<double> variances;
        Frames frames;
    };
    const Case cases[] = {
        {"shared by variance", DurationDecider::kAllStateDist, {1, 3, 2}, {3, 5, 4}},
        {"shared by variance, raw means", DurationDecider::kAllStateDistWithBug, {1, 3, 2}, {3, 5, 4}},
        {"the loosest of states 1 and 2 grows", DurationDecider::kOneStateDist, {1, 3, 2}, {2, 8, 2}},
        {"state 0 never grows, however loose", DurationDecider::kOneStateDist, {9, 1, 2}, {2, 2, 8}},
    };
    for (const Case& c : cases) {
        std::vector<double> row = {2, 2, 2};
        row.insert(row.end(), c.variances.begin(), c.variances.end());
        Voice voice(TimingTestLabel({{"a", 12}}), {row}, {{6, 100}});
        ASSERT_TRUE(voice.decider.SetExtensionType(c.type));
        EXPECT_EQ(c.frames, voice.Decide(0, 3)) << c.what;
    }
}

// A target of one frame for five states can be met only if states may have none. When skipping is
// allowed, the state with the mean of 3 keeps the frame; otherwise the minimum of one frame per
// state wins and the window lasts 5 frames, longer than asked.
TEST(DurationDecider, AllowingSkippedStatesKeepsOnlyTheLongestStateAtOneFrame) {
    const Rows rows = {{0.5, 0.5, 3, 0.5, 0.5, 1, 1, 1, 1, 1}};
    Voice skipping(PlainLabel(1), rows, {}, true);
    EXPECT_EQ((Frames{0, 0, 1, 0, 0}), skipping.Decide(0, 5, 1));
    Voice strict(PlainLabel(1), rows);
    EXPECT_EQ((Frames{1, 1, 1, 1, 1}), strict.Decide(0, 5, 1));
}

// The shortening looks at the first and last phoneme of the song, not of the window: states 3 to 5
// are the vowel and keep their means. A leading silence with a user length keeps its 30 frames,
// while the last silence, which has none, is still cut from 30 to 15.
TEST(DurationDecider, ShortenedSilenceLastsOneFrameAtTheStartAndFewAtTheEnd) {
    struct Case {
        const char* what;
        bool shortened;
        double leadingLength;
        uint64_t first;
        uint64_t count;
        Frames frames;
    };
    const Case cases[] = {
        {"both silences shortened", true, kNotGiven, 0, 9, {0, 0, 1, 10, 10, 10, 5, 5, 5}},
        {"a silence with a user length keeps its states", true, 30, 0, 9, {10, 10, 10, 10, 10, 10, 5, 5, 5}},
        {"off", false, kNotGiven, 0, 9, {10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"a window away from the ends", true, kNotGiven, 3, 3, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        Voice voice(TimingTestLabel({{"sil", c.leadingLength}, {"a"}, {"sil"}}),
                    {Alike(3, 10, 1), Alike(3, 10, 1), Alike(3, 10, 1)});
        if (c.shortened) voice.decider.EnableShortenedSilence(PhonemeNameOfTestLabel());
        EXPECT_EQ(c.frames, voice.Decide(c.first, c.count)) << c.what;
    }
}

// The 10 extra frames are shared 1 to 9 by the variances, giving 3 and 11. With variances limited
// to 1, both states weigh the same and take 5 each.
TEST(DurationDecider, MaximumDurationVarianceEvensOutTheStates) {
    Voice loose(PlainLabel(1), {{2, 2, 1, 9}});
    EXPECT_EQ((Frames{3, 11}), loose.Decide(0, 2, 14));
    Voice capped(PlainLabel(1), {{2, 2, 1, 9}});
    ASSERT_TRUE(capped.decider.SetMaxDurationVariance(1.0));
    EXPECT_EQ((Frames{7, 7}), capped.Decide(0, 2, 14));
}

// Zero, negative, infinite and undefined values must neither reach the frame counts nor keep the
// target of 8 from being met. How the frames are split is left open; only the minimum of one and
// the sum are fixed.
TEST(DurationDecider, StatisticsThatAreNotUsableStillGiveWholeFrames) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Rows cases[] = {
        {{3, 3, 0, 0}},
        {{3, 3, -1, 0}},
        {{nan, 3, 1, nan}},
        {{inf, -inf, inf, 1}},
    };
    for (const Rows& rows : cases) {
        for (bool phonemeSource : {false, true}) {
            Voice voice(PlainLabel(1), rows, phonemeSource ? Rows{{nan, 0}} : Rows{});
            const Frames frames = voice.Decide(0, 2, 8);
            ASSERT_EQ(2u, frames.size());
            EXPECT_GE(frames[0], 1u);
            EXPECT_GE(frames[1], 1u);
            EXPECT_EQ(8u, frames[0] + frames[1]);
        }
    }
}

TEST(DurationDecider, FailuresLeaveTheResultAlone) {
    Voice voice(PlainLabel(2), {{1, 1, 1, 1}, {1, 1, 1, 1}});
    // Two phonemes of two states make four states, so a window of two from state 3 runs past the
    // end and throws.
    EXPECT_EQ("DurationDecider::DecideDuration() Out of range.", ErrorOf([&] { voice.Decide(3, 2); }));
    // The 42 is a marker: it is still there as long as a call has not written to the result.
    Frames frames = {42};
    // State 4 is one past the end, but a window without states is accepted there.
    EXPECT_TRUE(voice.decider.DecideDuration(4, 0, kNoTarget, frames));
    EXPECT_EQ((Frames{42}), frames) << "an empty window";

    // The label has three phonemes but the source only two rows, so the read comes up short. That
    // returns false instead of throwing, and a phoneme source that is too short does the same.
    Voice shortSource(PlainLabel(3), {{1, 1, 1, 1}, {1, 1, 1, 1}});
    EXPECT_FALSE(shortSource.decider.DecideDuration(0, 6, kNoTarget, frames));
    EXPECT_EQ((Frames{42}), frames);
    Voice shortPhonemes(PlainLabel(2), {{1, 1, 1, 1}, {1, 1, 1, 1}}, {{2, 1}});
    EXPECT_FALSE(shortPhonemes.decider.DecideDuration(0, 4, kNoTarget, frames));
    EXPECT_EQ((Frames{42}), frames);

    Voice unlabelled(PlainLabel(1), {{1, 1}});
    unlabelled.holder.SetLabel(nullptr);
    EXPECT_EQ("DurationDecider::GetLabel() Label is nullptr.", ErrorOf([&] { unlabelled.Decide(0, 1); }));
}

// The states are opened first and the phonemes only after that succeeded, while Close reaches both
// sources even after a failed open. The count of opens is taken before the call because the
// constructor of Voice has already opened both once.
TEST(DurationDecider, OpensAndClosesBothSources) {
    Voice voice(PlainLabel(1), {{1, 1}}, {{1, 1}});
    EXPECT_TRUE(voice.decider.Open());
    voice.phonemes.openResult = false;
    EXPECT_FALSE(voice.decider.Open());
    voice.states.openResult = false;
    const int phonemeOpens = voice.phonemes.opens;
    EXPECT_FALSE(voice.decider.Open());
    EXPECT_EQ(phonemeOpens, voice.phonemes.opens) << "not tried after the state source failed";
    voice.decider.Close();
    EXPECT_EQ(1, voice.states.closes);
    EXPECT_EQ(1, voice.phonemes.closes);
}

// Setters answer bad values in two ways: an extension type, variance limit or speed list that
// cannot be used is refused with false, while a speed ratio is moved into the range 0.01 to 100.
// One-state extension is refused without a phoneme source.
TEST(DurationDecider, SettersRefuseWhatTheyCannotUse) {
    Voice withoutPhonemes(PlainLabel(1), {{1, 1}});
    EXPECT_FALSE(withoutPhonemes.decider.SetExtensionType(DurationDecider::kOneStateDist));
    EXPECT_TRUE(withoutPhonemes.decider.SetExtensionType(DurationDecider::kAllStateDist));
    EXPECT_FALSE(withoutPhonemes.decider.SetExtensionType(3));
    EXPECT_FALSE(withoutPhonemes.decider.SetExtensionType(-1));
    Voice withPhonemes(PlainLabel(1), {{1, 1}}, {{1, 1}});
    EXPECT_TRUE(withPhonemes.decider.SetExtensionType(DurationDecider::kOneStateDist));

    EXPECT_FALSE(withoutPhonemes.decider.SetMaxDurationVariance(0.0));
    EXPECT_FALSE(withoutPhonemes.decider.SetMaxDurationVariance(-1.0));
    EXPECT_TRUE(withoutPhonemes.decider.SetMaxDurationVariance(0.5));

    const std::pair<double, double> speeds[] = {{0.001, 0.01}, {1000, 100}, {0.01, 0.01}, {3, 3}};
    for (const auto& [given, kept] : speeds) {
        withoutPhonemes.decider.SetSpeedRatio(given);
        EXPECT_EQ(kept, withoutPhonemes.decider.GetSpeedRatio()) << given;
    }

    // The list needs one speed for each voice of the mix; an empty list is accepted too and stands
    // for no speeds of their own.
    ASSERT_TRUE(withoutPhonemes.ratio.SetRatios({1, 1}));
    EXPECT_FALSE(withoutPhonemes.decider.SetSpeedRatioList({1, 2, 3})) << "three speeds for two voices";
    EXPECT_TRUE(withoutPhonemes.decider.SetSpeedRatioList({1, 2}));
    EXPECT_TRUE(withoutPhonemes.decider.SetSpeedRatioList({}));
}

namespace {

// Claims two voices, so that a list of two speeds is accepted and the failure comes only when the
// ratios are read.
class FailingRatio : public IInterpolationRatio {
public:
    bool GetRatios(uint64_t, double*) override { return false; }
    uint64_t GetNumRatios() override { return 2; }
};

}  // namespace

// Equal weights for speeds 1 and 3 give (1 + 3) / 2 = 2, so the result is a mean and not a sum.
// Without a list the speed is 1. Ratios that cannot be read raise an error instead of falling back
// to 1.
TEST(DurationDecider, SpeedOfTheMixWeighsEachVoicesSpeed) {
    GlobalInterpolationRatio mix;
    ASSERT_TRUE(mix.SetRatios({1, 1}));
    DurationDecider::SpeedRatio speed(&mix);
    EXPECT_EQ(1.0, speed.GetRatio(0)) << "no list";
    ASSERT_TRUE(speed.SetList({1, 3}));
    EXPECT_DOUBLE_EQ(2.0, speed.GetRatio(7));

    FailingRatio failing;
    DurationDecider::SpeedRatio broken(&failing);
    ASSERT_TRUE(broken.SetList({1, 3}));
    EXPECT_EQ("DurationDecider::SpeedRatio::GetRatio() Failed to get interpolation ratio.",
              ErrorOf([&] { broken.GetRatio(0); }));
}
