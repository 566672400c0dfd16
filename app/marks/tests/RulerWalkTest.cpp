/*
 * These tests pin down how RulerWalk::Walk cuts a range of ticks into beats. A call takes the time
 * signatures, a TickAxis of first tick, last tick and pixel width, and the hidden lanes, and the
 * tests check the beats it returns. A quarter beat is 960 ticks here, so 4/4 fills 3840.
 */
#include <gtest/gtest.h>

#include "app/marks/RulerWalk.h"

namespace cantelo {

namespace {

using RulerWalk::Beat;

std::vector<int> NumberedMeasures(const std::vector<Beat>& beats) {
    std::vector<int> numbers;
    for (const auto& beat : beats)
        if (beat.showsNumber) numbers.push_back(beat.measure);
    return numbers;
}

std::vector<int> MeasureStarts(const std::vector<Beat>& beats) {
    std::vector<int> clocks;
    for (const auto& beat : beats)
        if (beat.startsMeasure) clocks.push_back(beat.clock);
    return clocks;
}

}  // namespace

// An eighth is 480 ticks, so 5760 ticks give 12 beats of 1152 / 12 = 96 pixels, and a 6/8 measure
// is 6 * 480 = 2880 ticks.
TEST(RulerWalk, SixEightHasEighthBeatsAndFiveTicksBetweenBarLines) {
    const auto beats = RulerWalk::Walk({{0, 6, 8}}, TickAxis{0, 5760, 1152.0}, {});
    ASSERT_EQ(beats.size(), 12u);
    EXPECT_EQ(beats[1].clock, 480);
    EXPECT_DOUBLE_EQ(beats[1].width, 96.0);
    EXPECT_EQ(MeasureStarts(beats), (std::vector<int>{0, 2880}));
    int between = 0;
    for (size_t i = 1; i < 6; ++i) between += beats[i].startsMeasure ? 0 : 1;
    EXPECT_EQ(between, 5);
    EXPECT_EQ(NumberedMeasures(beats), (std::vector<int>{1, 2}));
}

// The limit lies at 20 pixels a beat and 20 itself still counts as narrow: 1200 / 60 = 20 skips
// numbers, 1206 / 60 = 20.1 shows them all.
TEST(RulerWalk, NarrowBeatsNumberOnlyEveryFifthMeasure) {
    struct Case {
        const char* what;
        double width;  // of 60 beats of 4/4
        std::vector<int> numbered;
    };
    const Case cases[] = {
        {"20 px beats", 1200.0, {1, 6, 11}},
        {"just wider", 1206.0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberedMeasures(RulerWalk::Walk({{0, 4, 4}}, TickAxis{0, 57600, c.width}, {})), c.numbered)
            << c.what;
}

TEST(RulerWalk, AChangeOfSignatureNumbersOnWithoutAGap) {
    // 4/4 for two measures, then 3/4 from measure 3; the view starts inside measure 2.
    const auto beats = RulerWalk::Walk({{0, 4, 4}, {7680, 3, 4}}, TickAxis{4800, 14880, 1000.0}, {});
    EXPECT_EQ(beats.front().clock, 4800);
    EXPECT_EQ(beats.front().measure, 2);
    // From 7680 on a measure is 3 * 960 = 2880 ticks; the next start, 16320, lies past the view's
    // end at 14880.
    EXPECT_EQ(MeasureStarts(beats), (std::vector<int>{7680, 10560, 13440}));
    std::vector<int> numbers;
    for (const auto& beat : beats)
        if (beat.startsMeasure) numbers.push_back(beat.measure);
    EXPECT_EQ(numbers, (std::vector<int>{3, 4, 5}));
}

TEST(RulerWalk, HiddenLanesMarkTheBeatsHoldingTheirMarksInLaneOrder) {
    const std::vector<RulerWalk::HiddenLane> hidden{{"T", {0, 1000, 5000}}, {"K", {960, 1919, 7000}}};
    const auto beats = RulerWalk::Walk({{0, 4, 4}}, TickAxis{0, 7680, 768.0}, hidden);
    ASSERT_EQ(beats.size(), 8u);
    // Beat 1 covers 960 to 1919, both included. It reads "TK" although the K at 960 comes before
    // the T at 1000, because lane order decides, not time.
    const juce::StringArray expected{"T", "TK", "", "", "", "T", "", "K"};
    for (size_t i = 0; i < beats.size(); ++i) EXPECT_EQ(beats[i].hiddenMarks, expected[static_cast<int>(i)]) << i;
}

// Both a view without length and a signature with no beats must give an empty list.
TEST(RulerWalk, AnEmptyViewWalksNothing) {
    EXPECT_TRUE(RulerWalk::Walk({{0, 4, 4}}, TickAxis{960, 960, 500.0}, {}).empty());
    EXPECT_TRUE(RulerWalk::Walk({{0, 0, 4}}, TickAxis{0, 3840, 500.0}, {}).empty());
}

}  // namespace cantelo
