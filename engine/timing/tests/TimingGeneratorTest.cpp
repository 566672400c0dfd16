/*
 * Runs a TimingGenerator on small songs whose state means are whole numbers, so that the end
 * frames can be worked out by hand. A fixture holds the label holder, the speed ratio and the
 * state source that a generator points to, and so is declared before the generator in each test.
 * The usual order of calls is Construct, Open, then GetTimingInfo for single frames or
 * GetTimingParameters for the list of end frames. User end frames go in through
 * SetTimingParameters, and lists and frame records are compared before and after. Refused
 * construction is checked by status code and by the exact error text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/ITimingDecider.h"
#include "engine/timing/TimingGenerator.h"
#include "engine/timing/tests/TimingChainFixture.h"
#include "engine/timing/tests/Undecided.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::PhonemeNameOfTestLabel;
using nwsinger2::testing::PlainLabel;
using nwsinger2::testing::TimingChainFixture;
using nwsinger2::testing::TimingTestLabel;
using nwsinger2::testing::kNone;

namespace {

// One row per phoneme, one column per state. Under default settings the end frames are the running
// sums of these means: 2, 5, 6 for the first phoneme, then 6 + 4 = 10, 11, 13 for the second.
const std::vector<std::vector<double>> kMeans = {{2, 3, 1}, {4, 1, 2}, {1, 2, 5}, {3, 3, 3}};

TimingChainFixture MakeFixture() {
    return TimingChainFixture(PlainLabel(kMeans.size()), kMeans);
}

// EXPECT_TRUE is needed here: a fatal ASSERT returns without a value, which a function returning a
// vector does not allow. If the call fails, the test goes on with whatever the list then holds.
std::vector<uint64_t> Decided(TimingGenerator& generator) {
    std::vector<uint64_t> endFrames;
    EXPECT_TRUE(generator.GetTimingParameters(endFrames));
    return endFrames;
}

TEST(TimingGenerator, FillsEveryFrameUpToTheLastEndFrame) {
    TimingChainFixture f = MakeFixture();
    auto generator = f.Make(3);
    ASSERT_EQ(0, generator->Construct(TimingChainSettings(), false).GetCode());
    ASSERT_TRUE(generator->Open());
    const std::vector<uint64_t> endFrames = Decided(*generator);
    ASSERT_EQ(12u, endFrames.size());
    EXPECT_EQ((std::vector<uint64_t>{2, 5, 6, 10, 11, 13, 14, 16, 21, 24, 27, 30}), endFrames);
    const uint64_t songEnd = endFrames.back();
    for (uint64_t frame = 0; frame < songEnd; ++frame) {
        const auto& info = generator->GetTimingInfo(frame);
        ASSERT_TRUE(info.IsFilled()) << frame;
        // Numbers the states through the whole song, three to a phoneme. Frame 7 lies in phoneme
        // 1, state 0, which is state 3 of the list and ends at frame 10; the 10 - 7 = 3 frames
        // left must equal the state length 4 less frameInState 1.
        const uint64_t state = info.phonemeIndex * 3u + info.stateIndex;
        EXPECT_LT(frame, endFrames[state]);
        EXPECT_EQ(endFrames[state] - frame, uint64_t{info.stateLength} - info.frameInState) << frame;
    }
    // End frames are exclusive: the last state ends at 30, so frame 29 is the last filled one and
    // frame 30 is already empty.
    EXPECT_FALSE(generator->GetTimingInfo(songEnd).IsFilled());
    EXPECT_EQ(4u, generator->GetPdfDuration(1, 0));
}

// With zero states Construct answers with status 5. The calls after it show three ways of
// refusing: some throw with the method's name in the text, the setters for lists and types and
// IsTimingParametersChanged return false, and ClearTimingParameters and Close simply return.
TEST(TimingGenerator, WithoutStatesNothingIsBuiltAndEveryOperationSaysSo) {
    TimingChainFixture f = MakeFixture();
    auto generator = f.Make(0);
    EXPECT_EQ(5, generator->Construct(TimingChainSettings(), false).GetCode());
    EXPECT_EQ("TimingGenerator::Open() Not constructed.", ErrorOf([&] { generator->Open(); }));
    EXPECT_EQ("TimingGenerator::GetTimingInfo() Not constructed.", ErrorOf([&] { generator->GetTimingInfo(0); }));
    EXPECT_EQ("TimingGenerator::GetPdfDuration() Not constructed.", ErrorOf([&] { generator->GetPdfDuration(0, 0); }));
    EXPECT_EQ("TimingGenerator::GetSpeedRatio() Not constructed.", ErrorOf([&] { generator->GetSpeedRatio(); }));
    EXPECT_EQ("TimingGenerator::SetSpeedRatio() Not constructed.", ErrorOf([&] { generator->SetSpeedRatio(2); }));
    std::vector<uint64_t> list;
    EXPECT_EQ("TimingGenerator::GetTimingParameters() Not constructed.",
              ErrorOf([&] { generator->GetTimingParameters(list); }));
    EXPECT_FALSE(generator->SetSpeedRatioList({1.0}));
    EXPECT_FALSE(generator->SetExtensionType(1));
    EXPECT_FALSE(generator->SetTimingParameters({}));
    EXPECT_FALSE(generator->IsTimingParametersChanged({1}));
    generator->ClearTimingParameters();
    generator->Close();
}

TEST(TimingGenerator, ConstructReportsRefusedSettings) {
    struct Case {
        const char* name;
        uint64_t states;
        bool stateSource;
        std::vector<double> speedRatios;
        double maxVariance;
        double maxRate;
        uint8_t status;
    };
    // Each refused case departs from the accepted first row in one respect, so a wrong status
    // points to its cause. The variance limit has kNotSet for "no limit", which is why 0 can be
    // refused as a value while 2.0 passes.
    const Case cases[] = {
        {"accepted", 3, true, {}, TimingChainSettings::kNotSet, 0.0, 0},
        {"no state durations", 3, false, {}, TimingChainSettings::kNotSet, 0.0, 5},
        {"one speed ratio per voice", 3, true, {1.5}, TimingChainSettings::kNotSet, 0.0, 0},
        {"one speed ratio too many", 3, true, {1.0, 2.0}, TimingChainSettings::kNotSet, 0.0, 6},
        {"variance limit above 0", 3, true, {}, 2.0, 0.0, 0},
        {"variance limit of 0", 3, true, {}, 0.0, 0.0, 6},
        {"negative duration rate", 3, true, {}, TimingChainSettings::kNotSet, -0.5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingChainFixture f = MakeFixture();
        // Built directly, not through the fixture's Make, so that the speed ratios can be chosen
        // and the state source can be left null.
        TimingGenerator generator(&f.holder, &f.ratio, c.states, c.speedRatios,
                                  c.stateSource ? &f.stateSource : nullptr, nullptr, nullptr, nullptr);
        TimingChainSettings settings;
        settings.maxDurationVariance = c.maxVariance;
        settings.maxDurationRate = c.maxRate;
        EXPECT_EQ(c.status, generator.Construct(settings, false).GetCode());
        // A refused Construct must leave the generator in the unconstructed state, which
        // GetTimingInfo shows by throwing.
        if (c.status != 0) {
            EXPECT_EQ("TimingGenerator::GetTimingInfo() Not constructed.",
                      ErrorOf([&] { generator.GetTimingInfo(0); }));
        }
    }
}

TEST(TimingGenerator, ConstructCanBeRepeatedAndTheLockedManagerGivesTheSameTiming) {
    TimingChainFixture f = MakeFixture();
    auto generator = f.Make(3);
    ASSERT_EQ(0, generator->Construct(TimingChainSettings(), false).GetCode());
    ASSERT_TRUE(generator->Open());
    const std::vector<uint64_t> single = Decided(*generator);
    // The same generator is constructed a second time, now for four threads, and has to be opened
    // again before it is read. The means have not changed, so the list kept from the first round
    // must come out again, with the same last filled frame.
    TimingChainSettings threaded;
    threaded.numThreads = 4;
    ASSERT_EQ(0, generator->Construct(threaded, false).GetCode());
    ASSERT_TRUE(generator->Open());
    EXPECT_EQ(single, Decided(*generator));
    EXPECT_TRUE(generator->GetTimingInfo(single.back() - 1).IsFilled());
    EXPECT_FALSE(generator->GetTimingInfo(single.back()).IsFilled());
}

TEST(TimingGenerator, TimingParametersRoundTripWithoutMovingTheReadPosition) {
    TimingChainFixture f = MakeFixture();
    auto generator = f.Make(3);
    ASSERT_EQ(0, generator->Construct(TimingChainSettings(), false).GetCode());
    ASSERT_TRUE(generator->Open());
    // Holds copies of the records, because GetTimingInfo returns a reference and the records are
    // asked for again after the timing has been set. The loop runs one frame past the song, so the
    // empty record is compared too.
    std::vector<ITimingInfoGetter::TimingInfo> before;
    const std::vector<uint64_t> decided = Decided(*generator);
    for (uint64_t frame = 0; frame <= decided.back(); ++frame) before.push_back(generator->GetTimingInfo(frame));

    // IsTimingParametersChanged compares with the user's list and not with the decided timing.
    // While no user list is set, an empty list counts as unchanged and the decided one as changed;
    // once the decided list has been set, it counts as unchanged.
    EXPECT_FALSE(generator->IsTimingParametersChanged({}));
    EXPECT_TRUE(generator->IsTimingParametersChanged(decided));
    ASSERT_TRUE(generator->SetTimingParameters(decided));
    EXPECT_FALSE(generator->IsTimingParametersChanged(decided));
    EXPECT_EQ(decided, Decided(*generator));
    for (uint64_t frame = 0; frame <= decided.back(); ++frame) {
        const auto& info = generator->GetTimingInfo(frame);
        EXPECT_EQ(before[frame].phonemeIndex, info.phonemeIndex) << frame;
        EXPECT_EQ(before[frame].stateIndex, info.stateIndex) << frame;
        EXPECT_EQ(before[frame].frameInState, info.frameInState) << frame;
        EXPECT_EQ(before[frame].stateLength, info.stateLength) << frame;
        EXPECT_EQ(before[frame].phonemeLength, info.phonemeLength) << frame;
    }
}

TEST(TimingGenerator, GetTimingParametersKeepsThePositionOfTheChain) {
    TimingChainFixture f = MakeFixture();
    auto generator = f.Make(3);
    ASSERT_EQ(0, generator->Construct(TimingChainSettings(), false).GetCode());
    ASSERT_TRUE(generator->Open());
    // The manager reads the stream row by row: after frame 12 it stands after phoneme 2's row.
    generator->GetTimingInfo(12);
    generator->GetTimingInfo(20);
    std::vector<uint64_t> list;
    ASSERT_TRUE(generator->GetTimingParameters(list));
    // A read position that had moved would make the manager take the wrong row for phoneme 3.
    generator->ReleaseCache();
    // list[8] is 21, the end of phoneme 2 and so the first frame of phoneme 3; list[5] is 13, the
    // first frame of phoneme 2. Frames on a boundary show at once if a row was mistaken for its
    // neighbour.
    EXPECT_EQ(3u, generator->GetTimingInfo(list[8]).phonemeIndex);
    EXPECT_EQ(2u, generator->GetTimingInfo(list[5]).phonemeIndex);
}

TEST(TimingGenerator, TheUserTimingMovesAStateAndAnEmptyListClearsIt) {
    TimingChainFixture f = MakeFixture();
    auto generator = f.Make(3);
    ASSERT_EQ(0, generator->Construct(TimingChainSettings(), false).GetCode());
    ASSERT_TRUE(generator->Open());
    const std::vector<uint64_t> decided = Decided(*generator);
    const uint64_t oldFirstState = generator->GetTimingInfo(0).stateLength;

    // The list must have an entry for each of the twelve states; kNone marks those for which the
    // user gives no end frame.
    std::vector<uint64_t> user(decided.size(), kNone);
    user[0] = 6;  // the first state of the song now ends at frame 6
    ASSERT_TRUE(generator->SetTimingParameters(user));
    EXPECT_EQ(6u, generator->GetTimingInfo(0).stateLength);
    EXPECT_EQ(6u, Decided(*generator)[0]);
    EXPECT_TRUE(generator->IsTimingParametersChanged(decided));

    ASSERT_TRUE(generator->SetTimingParameters({}));
    EXPECT_EQ(oldFirstState, generator->GetTimingInfo(0).stateLength);
    EXPECT_EQ(decided, Decided(*generator));

    // The user timing is set once more so that ClearTimingParameters has something to remove; it
    // must lead back to the decided list just as the empty list did.
    ASSERT_TRUE(generator->SetTimingParameters(user));
    generator->ClearTimingParameters();
    EXPECT_EQ(decided, Decided(*generator));
}

TEST(TimingGenerator, AnEmptyLabelLeavesTheListAsItWas) {
    TimingChainFixture f(PlainLabel(0), {});
    TimingGenerator generator(&f.holder, &f.ratio, 3, {}, &f.stateSource, nullptr, nullptr, nullptr);
    ASSERT_EQ(0, generator.Construct(TimingChainSettings(), false).GetCode());
    // The two values are there to be left alone: with no phonemes the call succeeds yet neither
    // clears the list nor appends to it. Open is not called before it here.
    std::vector<uint64_t> list = {7, 8};
    EXPECT_TRUE(generator.GetTimingParameters(list));
    EXPECT_EQ((std::vector<uint64_t>{7, 8}), list);
}

TEST(TimingGenerator, SpeedRatioIsClampedAndTakesEffectAfterARelease) {
    TimingChainFixture f = MakeFixture();
    auto generator = f.Make(3);
    ASSERT_EQ(0, generator->Construct(TimingChainSettings(), false).GetCode());
    ASSERT_TRUE(generator->Open());
    EXPECT_DOUBLE_EQ(1.0, generator->GetSpeedRatio());
    // A ratio above the range is accepted and clamped, not refused: 1000 reads back as 100.
    generator->SetSpeedRatio(1000.0);
    EXPECT_DOUBLE_EQ(100.0, generator->GetSpeedRatio());
    generator->SetSpeedRatio(1.0);
    EXPECT_TRUE(generator->SetExtensionType(1));
    EXPECT_FALSE(generator->SetExtensionType(2));  // needs phoneme durations
    // The list must hold one ratio per voice, and there is one voice here, so a list of two is
    // refused.
    EXPECT_TRUE(generator->SetSpeedRatioList({1.0}));
    EXPECT_FALSE(generator->SetSpeedRatioList({1.0, 1.0}));
}

TEST(TimingGenerator, SkippingAndShortenedSilenceReachTheChain) {
    // The means give the leading silence 4 + 4 + 4 = 12 frames, so an end at frame 1 can come only
    // from the shortening.
    TimingChainFixture f(TimingTestLabel({{"sil"}, {"a"}, {"sil"}}), {{4, 4, 4}, {2, 3, 1}, {9, 9, 9}});
    auto generator = f.Make(3);
    TimingChainSettings settings;
    settings.allowSkippingState = true;
    settings.shortenedSilence = true;
    settings.currentPhonemeExtractor = PhonemeNameOfTestLabel();
    ASSERT_EQ(0, generator->Construct(settings, true).GetCode());
    ASSERT_TRUE(generator->Open());
    const std::vector<uint64_t> endFrames = Decided(*generator);
    ASSERT_EQ(9u, endFrames.size());
    // The leading silence shrinks to one frame: two of its states last no frames.
    EXPECT_EQ(1u, endFrames[2]);
    // The three states share a single frame, so exactly one of them lasts and the other two must
    // report a duration of 0. Which one remains is left open.
    uint64_t skipped = 0;
    for (uint64_t s = 0; s < 3; ++s) skipped += generator->GetPdfDuration(0, s) == 0 ? 1 : 0;
    EXPECT_EQ(2u, skipped);
    // Phoneme 0 covers frame 0 alone, so frame 1 must already belong to the vowel; the skipped
    // states may not claim a frame.
    EXPECT_EQ(1u, generator->GetTimingInfo(1).phonemeIndex);
    EXPECT_FALSE(generator->GetTimingInfo(endFrames.back()).IsFilled());
    EXPECT_TRUE(generator->GetTimingInfo(endFrames.back() - 1).IsFilled());
}

}  // namespace
