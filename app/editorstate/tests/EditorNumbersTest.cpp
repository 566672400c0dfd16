/*
 * Checks the numeric helpers for tuning pitch, tick snapping, range merging and ratio rebalancing.
 * Apart from the pitch test, each runs a table of cases through one function and prints the
 * failing case's name or inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/editorstate/MixRatios.h"
#include "app/editorstate/TickGrid.h"
#include "app/editorstate/TuningPitch.h"

namespace cantelo {

using namespace SingerConstants;

TEST(TuningPitch, LogRatiosBecomeHertzToOneDecimal) {
    EXPECT_DOUBLE_EQ(TuningPitchFromLog(0.0), 440.0);
    EXPECT_DOUBLE_EQ(TuningPitchFromLog(std::log(442.0 / 440.0)), 442.0);
    EXPECT_DOUBLE_EQ(TuningPitchFromLog(std::log(2.0)), 880.0);
    // These two fall between tenths, one rounding down and one up; cutting off the digits would
    // turn 438.96 into 438.9.
    EXPECT_DOUBLE_EQ(TuningPitchFromLog(std::log(435.04 / 440.0)), 435.0);
    EXPECT_DOUBLE_EQ(TuningPitchFromLog(std::log(438.96 / 440.0)), 439.0);
}

TEST(TickGrid, ValuesSnapToTheNearestStepHalvesAwayFromZero) {
    // 1200 is 2.5 steps of 480 and goes to 3 steps, 1440, with its negative mirrored; 239.9 is
    // just under half a step and gives 0.
    const struct {
        double value;
        double step;
        int quantized;
    } cases[] = {
        {1000, 0, 1000},
        {1000, 480, 960},
        {1200, 480, 1440},
        {-1200, 480, -1440},
        {239.9, 480, 0},
        {240, 480, 480},
        {1000.4, 0, 1000},
        {0, 120, 0},
        {10, 2.5, 10},
        {1e12, 1, std::numeric_limits<int>::max()},
        {-1e12, 1, std::numeric_limits<int>::lowest()},
        {std::nan(""), 480, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(QuantizeValue(c.value, c.step), c.quantized) << c.value << " by " << c.step;
}

TEST(TickGrid, OverlappingAndTouchingRangesMerge) {
    const struct {
        const char* what;
        std::vector<TickRange> ranges;
        std::vector<TickRange> merged;
    } cases[] = {
        {"touching ranges merge", {{0, 10}, {10, 20}, {30, 40}}, {{0, 20}, {30, 40}}},
        {"a range inside another disappears", {{5, 8}, {0, 10}}, {{0, 10}}},
        {"unsorted chains merge into one", {{30, 35}, {0, 10}, {8, 31}, {50, 60}}, {{0, 35}, {50, 60}}},
        {"apart ranges stay", {{20, 30}, {0, 10}}, {{0, 10}, {20, 30}}},
        {"one range", {{3, 4}}, {{3, 4}}},
        {"none", {}, {}},
    };
    // Copied per case, since the merge works in place and the table is const.
    for (auto c : cases) {
        MergeTickRanges(c.ranges);
        EXPECT_EQ(c.ranges, c.merged) << c.what;
    }
}

TEST(MixRatios, MovingOneRatioSharesTheRestByTheOldProportions) {
    // Moving the first of 0.2, 0.3, 0.5 to 0.6 leaves 0.4 to split 3 to 5, giving 0.15 and 0.25.
    // When the others are all zero there is no proportion to keep, so the remaining 0.6 is halved
    // into 0.3 and 0.3.
    const struct {
        const char* what;
        std::vector<double> ratios;
        int index;
        double value;
        std::vector<double> rebalanced;
    } cases[] = {
        {"two halves", {0.5, 0.5}, 0, 0.8, {0.8, 0.2}},
        {"the others were zero: they share evenly", {1, 0, 0}, 0, 0.4, {0.4, 0.3, 0.3}},
        {"proportional to the old values", {0.2, 0.2, 0.6}, 2, 0.2, {0.4, 0.4, 0.2}},
        {"the first ratio moved", {0.2, 0.3, 0.5}, 0, 0.6, {0.6, 0.15, 0.25}},
        {"a value above 1 is clamped", {0.5, 0.5}, 1, 3.0, {0.0, 1.0}},
        {"a negative value is clamped", {0.25, 0.75}, 1, -1.0, {1.0, 0.0}},
        {"a single ratio is always 1", {0.3}, 0, 0.1, {1.0}},
        {"an index outside the list changes nothing", {0.3, 0.7}, 2, 0.5, {0.3, 0.7}},
        {"a negative index changes nothing", {0.3, 0.7}, -1, 0.5, {0.3, 0.7}},
        {"an empty list stays empty", {}, 0, 0.5, {}},
    };
    for (const auto& c : cases) {
        const std::vector<double> result = RebalanceRatios(c.ratios, c.index, c.value);
        // Asserted before the loop, which indexes both lists by the result's size.
        ASSERT_EQ(result.size(), c.rebalanced.size()) << c.what;
        // Sharing out the rest can leave rounding errors, hence a tolerance instead of equality.
        for (size_t i = 0; i < result.size(); ++i) EXPECT_NEAR(result[i], c.rebalanced[i], 1e-12) << c.what;
    }
}

}  // namespace cantelo
