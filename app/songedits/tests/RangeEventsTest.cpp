/*
 * Checks that a note's end is its clock plus its duration, read as whole ticks and kept within
 * int, whether or not the caller passes the clock in.
 */
#include "app/songedits/RangeEvents.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/common/ScoreIds.h"

namespace cantelo {

TEST(RangeEvents, ANoteEndsItsDurationAfterItsClockWithinTheIntRange) {
    // A negative or missing duration counts as 0. INT_MAX - 10 plus 100 stops at INT_MAX. Doubles
    // lose their fraction first, so 480.75 + 240 gives 720.
    const struct {
        const char* what;
        juce::var clock;
        juce::var duration;
        int end;
    } cases[] = {
        {"a note", 480, 240, 720},
        {"a negative duration", 480, -240, 480},
        {"no duration", 480, juce::var(), 480},
        {"an end past the int range", INT_MAX - 10, 100, INT_MAX},
        {"a clock held as a double", 480.75, 240, 720},
        {"a duration held as a double", 480, 240.5, 720},
    };
    for (const auto& c : cases) {
        juce::ValueTree note(ScoreIds::Note);
        note.setProperty(ScoreIds::Clock, c.clock, nullptr);
        if (!c.duration.isVoid()) note.setProperty(ScoreIds::Duration, c.duration, nullptr);
        EXPECT_EQ(RangeEvents::EndOf(note), c.end) << c.what;
        EXPECT_EQ(RangeEvents::EndOf(note, RangeEvents::ClockOf(note)), c.end) << c.what << ", its clock read already";
    }
}

}  // namespace cantelo
