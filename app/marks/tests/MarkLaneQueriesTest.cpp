/*
 * Checks two lookups over sorted mark clocks: which mark belongs to the measure of a clock, and
 * which marks a selected tick range takes in. Both get the signature track, because measure
 * borders decide the result.
 */
#include <gtest/gtest.h>

#include "app/document/TimeSignatureTrack.h"
#include "app/marks/MarkLaneQueries.h"

namespace cantelo {

namespace {

// 4/4 throughout: measures of 3840 ticks.
struct CommonTime {
    CommonTime() {
        // Emptied first, so that the one signature below rules every measure.
        track.Clear(nullptr);
        track.Add(TimeSignatureTrack::MakeEvent(0, 4, 4), nullptr);
    }
    TimeSignatureTrack track;
};

}  // namespace

TEST(MarkLaneQueries, AClockFindsTheMarkOfItsMeasureWithinTheView) {
    const CommonTime signatures;
    const std::vector<int> keys{0, 7680, 8000, 20000};
    struct Case {
        const char* what;
        int clock;
        int lastVisible;
        // An index into the keys, or -1 for none.
        int expected;
    };
    // Clock 9000 lies in the measure from 7680 up to 11520, which holds the marks 7680 and 8000,
    // so the first, index 1, is found. Clock 20100 shares the measure from 19200 with the mark at
    // 20000, but a view ending at 10000 hides that mark.
    const Case cases[] = {
        {"inside the first mark's measure", 3000, 30000, 0},
        {"the measure after it has none", 4000, 30000, -1},
        {"two marks in one measure: the first", 9000, 30000, 1},
        {"before a mark inside its measure", 7700, 30000, 1},
        {"a mark after the view is not looked at", 20100, 10000, -1},
        {"the very first tick", 0, 30000, 0},
        {"the first mark's measure's last tick", 3839, 30000, 0},
        {"a measure's first tick is not the previous measure's", 3840, 30000, -1},
        {"a mark on its measure's first tick", 7680, 30000, 1},
        {"the next measure's first tick after two marks", 11520, 30000, -1},
        {"a mark on the last visible tick is looked at", 20000, 20000, 3},
        {"a mark one tick past the view is not", 20000, 19999, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkLaneQueries::FindMarkInMeasure(keys, c.clock, c.lastVisible, signatures.track), c.expected)
            << c.what;
}

TEST(MarkLaneQueries, ARangeSelectsPerMeasureMarksOnlyFromMeasureStartToMeasureStart) {
    const CommonTime signatures;
    const std::vector<int> marks{0, 3840, 5000, 7680};
    // The end is exclusive: the mark at 7680 stays out.
    EXPECT_EQ(MarkLaneQueries::MarksInRange(marks, 3840, 7680, true, signatures.track),
              (std::vector<bool>{false, true, true, false}));
    // The measure from 3840 ends at 7680, after the range's end at 7000, so neither of its marks
    // is taken. Without the measure rule the same range takes both.
    EXPECT_EQ(MarkLaneQueries::MarksInRange(marks, 3840, 7000, true, signatures.track),
              (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(MarkLaneQueries::MarksInRange(marks, 3840, 7000, false, signatures.track),
              (std::vector<bool>{false, true, true, false}));
}

}  // namespace cantelo
