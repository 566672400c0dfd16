/*
 * Pins the arithmetic of note positions, measures and note groups with sums that can be checked by
 * hand. A position carries a note count, ticks, seconds and points together, and measures and
 * groups gather such positions. A quarter note is 960 ticks throughout.
 */
#include <gtest/gtest.h>

#include "engine/analysis/ScoreLabelMeasure.h"
#include "engine/analysis/ScoreLabelPosition.h"

using namespace nwsinger2;

TEST(ScoreLabelPosition, OneQuarterAt120IsHalfASecondAnd24Points) {
    // One quarter at 120 a minute lasts 60 / 120 = 0.5 seconds. It has 24 points, one for 40
    // ticks, and a tick has 24 fine ticks, so 960 * 24 = 23040.
    const ScoreLabelPosition position(960, 120.0);
    EXPECT_EQ(position.GetCount(), 1u);
    EXPECT_EQ(position.GetTicks(), 960u);
    EXPECT_EQ(position.GetFineTicks(), 23040u);
    EXPECT_DOUBLE_EQ(position.GetSeconds(), 0.5);
    EXPECT_EQ(position.GetPoints(), 24u);
}

TEST(ScoreLabelPosition, AdvanceCountsOneMoreNoteAtItsOwnTempo) {
    ScoreLabelPosition position(960, 120.0);
    // Half a quarter at 60 lasts 0.5 seconds, and the value returned is the new total, 0.5 + 0.5.
    EXPECT_DOUBLE_EQ(position.Advance(480, 60.0), 1.0);
    EXPECT_EQ(position.GetCount(), 2u);
    EXPECT_EQ(position.GetTicks(), 1440u);
    EXPECT_DOUBLE_EQ(position.GetSeconds(), 1.0);
    EXPECT_EQ(position.GetPoints(), 36u);
}

TEST(ScoreLabelPosition, AddAndSubtractWorkFieldByField) {
    ScoreLabelPosition sum(960, 120.0);
    sum.Add(ScoreLabelPosition(1920, 60.0));
    EXPECT_EQ(sum.GetCount(), 2u);
    EXPECT_EQ(sum.GetTicks(), 2880u);
    EXPECT_DOUBLE_EQ(sum.GetSeconds(), 2.5);

    ScoreLabelPosition difference;
    // Stores the first argument less the second, so 2880 - 960 leaves 1920 ticks.
    difference.Subtract(sum, ScoreLabelPosition(960, 120.0));
    EXPECT_EQ(difference.GetCount(), 1u);
    EXPECT_EQ(difference.GetTicks(), 1920u);
    EXPECT_EQ(difference.GetPoints(), 48u);
    EXPECT_DOUBLE_EQ(difference.GetSeconds(), 2.0);
}

TEST(ScoreLabelPosition, DefaultIsAllZero) {
    const ScoreLabelPosition position;
    EXPECT_EQ(position.GetCount(), 0u);
    EXPECT_EQ(position.GetTicks(), 0u);
    EXPECT_EQ(position.GetPoints(), 0u);
    EXPECT_DOUBLE_EQ(position.GetSeconds(), 0.0);
}

TEST(ScoreLabelMeasure, LengthFollowsTheTimeSignature) {
    struct Case {
        uint64_t beats, beatType, ticks;
    };
    // A measure is beats * 3840 / beatType ticks long, so 6/8 gives 6 * 480 = 2880, the same as
    // 3/4.
    for (const Case& c : {Case{4, 4, 3840}, Case{3, 4, 2880}, Case{6, 8, 2880}, Case{2, 2, 3840}}) {
        EXPECT_EQ(ScoreLabelMeasure(ScoreBeat(c.beats, c.beatType), 0).GetMeasureLength(), c.ticks)
            << c.beats << "/" << c.beatType;
    }
}

TEST(ScoreLabelMeasure, AddSpanCarriesTheNoteCountIntoTheEndPosition) {
    ScoreLabelMeasure measure(ScoreBeat(4, 4), 3);
    measure.AddSpan(ScoreLabelPosition(960, 120.0));
    measure.AddSpan(ScoreLabelPosition(960, 120.0));
    EXPECT_EQ(measure.GetIndex(), 3u);
    EXPECT_EQ(measure.GetSpan().GetCount(), 2u);
    EXPECT_EQ(measure.GetSpan().GetTicks(), 1920u);
    // The count reaches the end position, but its ticks stay 0 although the span has grown to
    // 1920.
    EXPECT_EQ(measure.GetEndPosition().GetCount(), 2u);
    EXPECT_EQ(measure.GetEndPosition().GetTicks(), 0u);
}

TEST(ScoreNoteGroup, GrowsAsMembersAndSyllablesArrive) {
    ScoreNoteGroup group;
    group.AddPosition(ScoreLabelPosition(960, 60.0));
    group.AddPosition(ScoreLabelPosition(960, 60.0));
    // The group's own count is separate from its position's count: two positions were added, yet
    // it is 1 after this single call.
    group.IncrementCount();
    EXPECT_EQ(group.GetPosition().GetCount(), 2u);
    EXPECT_DOUBLE_EQ(group.GetPosition().GetSeconds(), 2.0);
    EXPECT_EQ(group.GetCount(), 1u);
}
