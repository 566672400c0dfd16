/*
 * Tests the buffer that gathers the frames written during a gesture and hands them to the curves
 * as a single change when it is destroyed. The cases cover how its span grows with each write, how
 * it reads edits over the values from before the gesture, and how the crossing rule trims a
 * stroke. Inner blocks are there to end a buffer's life and so make it commit, unless Discard came
 * first.
 */
#include <gtest/gtest.h>

#include "app/curves/AcousticFeatureChangeBuffer.h"
#include "app/curves/tests/CurvePanelFixture.h"

namespace cantelo {

using namespace curvevalue;

namespace {
constexpr double E = NoEditValue;

// One call of Write: the values go to the frames from a onwards, and the tick tells on which side
// of the gesture's start the pointer is.
struct WriteStep {
    int a;
    std::vector<double> values;
    double tick;
};
}  // namespace

TEST(ChangeBuffer, WritesGrowTheSpanAndLeaveGapsWithoutEdit) {
    struct Case {
        const char* what;
        std::vector<WriteStep> writes;
        // -1 when no write was accepted.
        int start;
        std::vector<double> edited;
        // True when the first write's tick is right of the start tick, 30 here. Later writes do
        // not change it: ticks 60 and then 20 still give true.
        bool direction;
    };
    // In the growth over the start, frames 5 to 7 hold 1, 2, 3, then frames 4 and 5 get 7, 8,
    // which leaves 7, 8, 2, 3 from frame 4. A write that does not fit the 10 frames is dropped
    // whole, not cut: frame 9 exists, but the second value would need frame 10.
    const Case cases[] = {
        {"first write", {{3, {1, 2}, 40}}, 3, {1, 2}, true},
        {"first write left of the start point", {{3, {1, 2}, 10}}, 3, {1, 2}, false},
        {"growth to the left with a gap", {{5, {1, 2}, 60}, {1, {7, 8}, 20}}, 1, {7, 8, E, E, 1, 2}, true},
        {"growth to the left over the start", {{5, {1, 2, 3}, 60}, {4, {7, 8}, 20}}, 4, {7, 8, 2, 3}, true},
        {"growth to both sides", {{5, {1}, 60}, {4, {7, 8, 9}, 20}}, 4, {7, 8, 9}, true},
        {"append after a gap", {{1, {1, 2}, 60}, {5, {7}, 70}}, 1, {1, 2, E, E, 7}, true},
        {"overwrite inside", {{1, {1, 2, 3, 4}, 60}, {2, {7, 8}, 70}}, 1, {1, 7, 8, 4}, true},
        {"overwrite extending the end", {{1, {1, 2}, 60}, {2, {7, 8, 9}, 70}}, 1, {1, 7, 8, 9}, true},
        {"negative start ignored", {{-1, {1, 2}, 60}}, -1, {}, true},
        {"past the last frame ignored", {{9, {1, 2}, 60}}, -1, {}, true},
        {"a later write past the end ignored", {{1, {1}, 60}, {9, {1, 2}, 60}}, 1, {1}, true},
    };
    for (const auto& c : cases) {
        StandInCurves curves(10);
        AcousticFeaturePanel::ChangeBuffer buffer(7, curves, std::vector<double>(10, E), false, 0, 30.0, 0.0);
        for (const auto& w : c.writes) buffer.Write(w.a, w.values, w.tick, 0.0);
        EXPECT_EQ(buffer.GetStart(), c.start) << c.what;
        EXPECT_EQ(buffer.GetEdited(), c.edited) << c.what;
        if (buffer.HasData()) {
            EXPECT_EQ(buffer.GetDirection(), c.direction) << c.what;
        }
        // Without this, leaving the scope would commit the writes to curves.
        buffer.Discard();
    }
}

TEST(ChangeBuffer, ReadsEditsOverTheStartValuesAndCommitsOnce) {
    StandInCurves curves(6);
    std::vector<double> start{0.5, E, E, E, E, 0.25};
    {
        AcousticFeaturePanel::ChangeBuffer buffer(7, curves, start, false, 0, 0.0, 0.0);
        // Only frames 1 and 2 are edited. Frames 0 and 5 then read from the start values, and
        // frames outside 0 to 5 read as 0.
        buffer.Write(1, {1.0, 2.0}, 20.0, 0.0);
        EXPECT_EQ(buffer.GetValueAt(0), 0.5);
        EXPECT_EQ(buffer.GetValueAt(2), 2.0);
        EXPECT_EQ(buffer.GetValueAt(5), 0.25);
        EXPECT_EQ(buffer.GetValueAt(6), 0.0);
        EXPECT_EQ(buffer.GetValueAt(-1), 0.0);
    }
    ASSERT_EQ(curves.changes.size(), 1u);
    EXPECT_EQ(curves.changes[0].first, 1);
    EXPECT_EQ(curves.changes[0].values, (std::vector<double>{1.0, 2.0}));
    { AcousticFeaturePanel::ChangeBuffer empty(7, curves, start, false, 0, 0.0, 0.0); }
    {
        AcousticFeaturePanel::ChangeBuffer dropped(7, curves, start, false, 0, 0.0, 0.0);
        dropped.Write(1, {1.0}, 20.0, 0.0);
        dropped.Discard();
    }
    // Neither the buffer that was never written to nor the discarded one has added a change.
    EXPECT_EQ(curves.changes.size(), 1u);
}

TEST(ChangeBuffer, CrossingRuleKeepsOnlyWhatLiesBeyondACrossing) {
    // The existing curve is analysed 0 everywhere except where the user had 5.
    struct Case {
        const char* what;
        std::vector<double> startValues;
        std::vector<double> drawn;
        double startTick;  // left of the first write: drawn left to right
        std::vector<double> kept;
    };
    // With the existing curve at 0, the stroke -2, -1, 1, 2 crosses between its second and third
    // frame, so the first two frames go back to their start values. A later crossing ends the kept
    // part: -2, 1, 2, -1, -2 keeps only 1, 2.
    const Case cases[] = {
        {"one frame is always discarded", {E, E, E, E}, {1}, 0.0, {E}},
        {"no crossing keeps nothing", {E, E, E, E}, {1, 2, 3, 4}, 0.0, {E, E, E, E}},
        {"crossing from below keeps what follows", {E, E, E, E}, {-2, -1, 1, 2}, 0.0, {E, E, 1, 2}},
        {"crossing twice keeps the middle", {E, E, E, E, E}, {-2, 1, 2, -1, -2}, 0.0, {E, 1, 2, E, E}},
        {"drawn right to left starts discarding at the right", {E, E, E, E}, {2, 1, -1, -2}, 100.0, {2, 1, E, E}},
        {"a user value before the gesture comes back", {E, 5, 5, E}, {6, 7, 8, 9}, 0.0, {E, 5, 5, E}},
        {"touching the curve at the last frame meets it", {E, E, E}, {-2, -1, 0}, 0.0, {E, E, 0}},
        {"touching it at the first frame meets it", {E, E, E}, {0, 1, 2}, 0.0, {E, 1, 2}},
    };
    for (const auto& c : cases) {
        const int frames = 10;
        StandInCurves curves(frames);
        curves.SetAnalysed(7, std::vector<double>(frames, 0.0));
        std::vector<double> start(frames, E);
        // The start values are placed from frame 2, where the stroke is written, so the rows of
        // the table line up index by index.
        std::copy(c.startValues.begin(), c.startValues.end(), start.begin() + 2);
        {
            AcousticFeaturePanel::ChangeBuffer buffer(7, curves, start, true, 0, c.startTick, 0.0);
            // Tick 50 is right of a start tick of 0 and left of one of 100, which is what sets the
            // drawing direction.
            buffer.Write(2, c.drawn, 50.0, 0.0);
        }
        // A change is made even when the rule discards the whole stroke; it then carries the start
        // values.
        ASSERT_EQ(curves.changes.size(), 1u) << c.what;
        EXPECT_EQ(curves.changes[0].values, c.kept) << c.what;
    }
}

}  // namespace cantelo
