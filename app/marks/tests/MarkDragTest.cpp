/*
 * Checks the arithmetic behind dragging marks: where a set of clocks lands for a dragged anchor,
 * how a tick snaps to the grid and where a measure starts. The tests call MarkDrag directly on a
 * small track whose measure length changes at 7680.
 */
#include <gtest/gtest.h>

#include <utility>

#include "app/document/TimeSignatureTrack.h"
#include "app/marks/MarkDrag.h"

namespace cantelo {

namespace {

// 4/4 for two measures (0 and 3840), then 3/4 from 7680: measures of 2880 ticks.
struct ChangingSignatures {
    ChangingSignatures() {
        // The track is emptied first so that it holds just these two signatures; nullptr keeps the
        // setup out of any undo history.
        track.Clear(nullptr);
        track.Add(TimeSignatureTrack::MakeEvent(0, 4, 4), nullptr);
        track.Add(TimeSignatureTrack::MakeEvent(7680, 3, 4), nullptr);
    }
    TimeSignatureTrack track;
};

}  // namespace

TEST(MarkDrag, MarksMoveByTheGridOrByWholeMeasuresAndNeverMerge) {
    const ChangingSignatures signatures;
    struct Case {
        const char* what;
        std::vector<int> clocks;
        int anchor;
        double tick;
        bool byMeasure;
        // No value means that the whole move is refused.
        std::optional<std::vector<int>> expected;
    };
    // With anchor 960 and tick 1210 the offset 250 snaps to 240, giving 1200. By measures, 7680
    // plus two of 2880 is 13440, the start of the measure holding 13540. Clocks below 0 stop at 0,
    // and two marks ending on one place refuse the move.
    const Case cases[] = {
        {"tempo marks clamped at 0", {0, 1920}, 1920, 960.0, false, std::vector<int>{0, 960}},
        {"the offset snaps to the grid", {960}, 960, 1210.0, false, std::vector<int>{1200}},
        {"two clamped onto 0 are refused", {0, 480}, 480, -600.0, false, std::nullopt},
        {"a signature two measures on across a change", {7680}, 7680, 13540.0, true, std::vector<int>{13440}},
        {"from 4/4 into 3/4", {3840}, 3840, 10560.0, true, std::vector<int>{10560}},
        {"never before the first measure", {3840}, 3840, -5000.0, true, std::vector<int>{0}},
        {"two moved into one measure are refused", {0, 3840}, 3840, 100.0, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkDrag::MapClocks(c.clocks, c.anchor, c.tick, c.byMeasure, 240, signatures.track), c.expected)
            << c.what;
}

TEST(MarkDrag, SnapsHalvesAwayFromZeroAndFindsMeasureStarts) {
    const ChangingSignatures signatures;
    // 1320 / 240 is exactly 5.5 and goes up to 6 * 240 = 1440; one tick less goes down to 1200.
    EXPECT_EQ(MarkDrag::SnapToGrid(1320.0, 240), 1440);
    EXPECT_EQ(MarkDrag::SnapToGrid(1319.0, 240), 1200);
    // A grid of 0 leaves the tick as it is instead of dividing by it.
    EXPECT_EQ(MarkDrag::SnapToGrid(7.0, 0), 7);
    EXPECT_EQ(MarkDrag::MeasureStartOf(signatures.track, 5000), 3840);
    EXPECT_EQ(MarkDrag::MeasureStartOf(signatures.track, 11000), 10560);
    // A measure's first tick is its own start, the tick before it the previous measure's.
    for (const auto& [clock, start] :
         {std::pair{0, 0}, std::pair{3839, 0}, std::pair{3840, 3840}, std::pair{7679, 3840}, std::pair{7680, 7680},
          std::pair{10559, 7680}, std::pair{10560, 10560}})
        EXPECT_EQ(MarkDrag::MeasureStartOf(signatures.track, clock), start) << clock;
}

}  // namespace cantelo
