/*
 * Checks how pairs of host time in seconds and position in quarters turn into tempo marks with a
 * tick and a tempo. One table lists entries and expected marks, and one loop runs every case
 * through TempoMarksFromHostTempoMap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/araplugin/HostTempoMap.h"

namespace cantelo {

namespace {

struct TempoCase {
    const char* what;
    std::vector<HostTempoEntry> entries;
    std::vector<HostTempoMark> marks;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

TEST(HostTempoMap, EachSegmentBecomesAMarkWithItsMeanTempo) {
    // Each mark comes from two neighbouring entries, at 960 ticks per quarter. From 0 s at quarter
    // 0 to 2 s at quarter 4 the tempo is 4 / 2 * 60 = 120 at tick 0, and the next segment starts
    // at 4 * 960 = 3840. A segment gives no mark unless time and quarters both advance and its
    // tempo is finite and above zero. The half tick case is 2399.5, which becomes 2400.
    const TempoCase cases[] = {
        {"no entries", {}, {}},
        {"one entry closes nothing", {{0.0, 0.0}}, {}},
        {"120 then 60 beats per minute", {{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.0}}, {{0, 120.0}, {3840, 60.0}}},
        {"1.0005 quarters round to tick 960", {{1.0, 1.0005}, {2.0, 3.0005}}, {{960, 120.0}}},
        {"a half tick goes away from zero", {{0.0, 2.5 - 1.0 / 1920.0}, {1.0, 4.5 - 1.0 / 1920.0}}, {{2400, 120.0}}},
        {"before the song start", {{0.0, -1.0}, {1.0, 1.0}}, {{-960, 120.0}}},
        {"a time that stands still", {{0.0, 0.0}, {0.0, 4.0}, {2.0, 8.0}}, {{3840, 120.0}}},
        {"a time that goes back", {{0.0, 0.0}, {2.0, 4.0}, {1.0, 6.0}}, {{0, 120.0}}},
        {"quarters that go back", {{0.0, 0.0}, {1.0, -2.0}}, {}},
        {"quarters that stand still", {{0.0, 0.0}, {1.0, 0.0}}, {}},
        {"a time that is not a number", {{0.0, 0.0}, {kNaN, 4.0}, {4.0, 8.0}}, {}},
        {"quarters that are not a number", {{0.0, kNaN}, {1.0, 2.0}, {2.0, 4.0}}, {{1920, 120.0}}},
        {"an infinite tempo", {{0.0, 0.0}, {1e-320, 1e300}}, {}},
        {"an infinite time", {{0.0, 0.0}, {kInfinity, 4.0}}, {}},
        {"a tick beyond 32 bits", {{0.0, 1e12}, {1.0, 1e12 + 2.0}}, {{std::numeric_limits<int>::max(), 120.0}}},
    };
    for (const auto& c : cases) {
        const std::vector<HostTempoMark> marks = TempoMarksFromHostTempoMap(c.entries);
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(marks.size(), c.marks.size()) << c.what;
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].tick, c.marks[i].tick) << c.what << " mark " << i;
            EXPECT_NEAR(marks[i].bpm, c.marks[i].bpm, 1e-9) << c.what << " mark " << i;
        }
    }
}

}  // namespace cantelo
