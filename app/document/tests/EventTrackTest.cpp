/*
 * Exercises lists of events ordered by clock: finding the event in force, inserting in order,
 * comparing and sorting. Dynamics events stand in for events in general, and their values act as
 * labels that show where an event ended up. Some tests go through a track object, others call the
 * static helpers on a bare tree. Ties at one clock and clocks that are not plain ints get special
 * attention, because order can silently go wrong there.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/DynamicsTrack.h"
#include "app/document/EventProperties.h"
#include "app/document/EventTrack.h"

namespace cantelo {

namespace {

juce::ValueTree TrackWithClocks(std::initializer_list<int> clocks) {
    juce::ValueTree track("Score");
    int value = 0;
    // Values count up from 0 in the order given, so an event can still be recognised after the
    // list is rearranged.
    for (int clock : clocks) track.appendChild(DynamicsTrack::MakeEvent(clock, value++), nullptr);
    return track;
}

}  // namespace

TEST(EventTrack, GetEventAtFindsTheEventInForce) {
    // A new track already holds one event, at clock 0 with value 5, so the two added below become
    // indices 1 and 2.
    DynamicsTrack track;
    track.Add(DynamicsTrack::MakeEvent(960, 7), nullptr);
    track.Add(DynamicsTrack::MakeEvent(1920, 8), nullptr);
    // An event is in force from its own clock up to just before the next: 959 still gives index 0,
    // 960 gives index 1. The last one holds without end, and a clock before the first gives -1 and
    // an invalid tree.
    const struct {
        int clock;
        int index;
        int value;
    } cases[] = {{0, 0, 5}, {959, 0, 5}, {960, 1, 7}, {1919, 1, 7}, {1920, 2, 8}, {100000, 2, 8}, {-1, -1, -1}};
    for (const auto& c : cases) {
        int index = 99;
        const auto event = track.GetEventAt(c.clock, index);
        EXPECT_EQ(index, c.index) << c.clock;
        if (c.index < 0) {
            EXPECT_FALSE(event.isValid()) << c.clock;
        } else {
            EXPECT_EQ(static_cast<int>(event[ScoreIds::Value]), c.value) << c.clock;
        }
    }
}

TEST(EventTrack, HandsOutCopiesAndInvalidTreesOutOfRange) {
    DynamicsTrack track;
    auto copy = track.GetEvent(0);
    // Writing to the returned event must not reach the track, which is read directly through its
    // tree on the next line.
    copy.setProperty(ScoreIds::Value, 9, nullptr);
    EXPECT_EQ(static_cast<int>(track.tree.getChild(0)[ScoreIds::Value]), 5);
    EXPECT_FALSE(track.GetEvent(1).isValid());
    EXPECT_FALSE(track.GetEvent(-1).isValid());
    EXPECT_TRUE(track.GetLastEvent().isEquivalentTo(track.tree.getChild(0)));
    // This lookup needs the exact clock. At clock 1 the event at 0 is in force, yet nothing is
    // found.
    EXPECT_TRUE(track.FindEventAtClock(0).isValid());
    EXPECT_FALSE(track.FindEventAtClock(1).isValid());
}

TEST(EventTrack, InsertSortedPlacesEqualClocksAfterExistingOnes) {
    const struct {
        const char* what;
        // Placing a new event after its equals keeps the order of arrival: 10 put into 0, 10, 10,
        // 20 goes to index 3, just before 20.
        std::initializer_list<int> clocks;
        int clock;
        int index;
    } cases[] = {
        {"empty", {}, 5, 0},
        {"after the last", {0, 10}, 20, 2},
        {"equal to the last", {0, 10}, 10, 2},
        {"before the first", {10, 20}, 0, 0},
        {"between", {0, 10, 20}, 15, 2},
        {"equal to a middle one", {0, 10, 10, 20}, 10, 3},
    };
    for (const auto& c : cases) {
        auto track = TrackWithClocks(c.clocks);
        const int count = track.getNumChildren();
        const auto event = DynamicsTrack::MakeEvent(c.clock, 42);
        EXPECT_EQ(EventTrack::InsertSorted(track, event, nullptr), c.index) << c.what;
        // The fixtures use small values counted from 0, so 42 can only be the event just inserted.
        EXPECT_EQ(static_cast<int>(track.getChild(c.index)[ScoreIds::Value]), 42) << c.what;
        // The list receives a copy and not the node passed in, so the caller's tree stays outside
        // the track and later edits to it have no effect there.
        EXPECT_NE(track.getChild(c.index), event) << c.what;
        EXPECT_EQ(track.getNumChildren(), count + 1) << c.what;
    }
}

TEST(EventTrack, CompareClocksIsTheDifferenceAndSortsByIt) {
    // The sign carries the order and the size is the distance: 960 against 480 gives 480, and 0
    // against 480 gives -480.
    EXPECT_EQ(EventTrack::CompareClocks(DynamicsTrack::MakeEvent(960, 0), DynamicsTrack::MakeEvent(480, 0)), 480);
    EXPECT_EQ(EventTrack::CompareClocks(DynamicsTrack::MakeEvent(0, 0), DynamicsTrack::MakeEvent(480, 0)), -480);
    auto track = TrackWithClocks({30, 10, 20});
    EventTrack::SortByClock(track, nullptr);
    EXPECT_EQ(static_cast<int>(track.getChild(0)[ScoreIds::Clock]), 10);
    EXPECT_EQ(static_cast<int>(track.getChild(2)[ScoreIds::Clock]), 30);
}

// A saved list is in order already: sorting it keeps every event where it stands, those
// of one clock included, while an undoable sort and a list out of order still sort.
TEST(EventTrack, SortingAListAlreadyInOrderKeepsEventsOfOneClockAsTheyStand) {
    std::vector<int> clocks;
    // Integer division puts eight events on each clock: 0 to 7 at 0, 8 to 15 at 480, and so on up
    // to 56 to 63 at 3360.
    for (int i = 0; i < 64; ++i) clocks.push_back(480 * (i / 8));
    juce::ValueTree track("Score");
    for (size_t i = 0; i < clocks.size(); ++i)
        track.appendChild(DynamicsTrack::MakeEvent(clocks[i], static_cast<int>(i)), nullptr);
    EXPECT_TRUE(EventTrack::IsInClockOrder(track));
    EventTrack::SortByClock(track, nullptr);
    // Values equal to the indices prove that no event moved, even among the eight that share a
    // clock.
    for (int i = 0; i < track.getNumChildren(); ++i) EXPECT_EQ(static_cast<int>(track.getChild(i)[ScoreIds::Value]), i);

    // Brings an event of clock 3360 to the front, which breaks the order. After the sort only the
    // clocks are checked, not the order within one clock.
    track.moveChild(63, 0, nullptr);
    EXPECT_FALSE(EventTrack::IsInClockOrder(track));
    EventTrack::SortByClock(track, nullptr);
    EXPECT_TRUE(EventTrack::IsInClockOrder(track));
    EXPECT_EQ(static_cast<int>(track.getChild(63)[ScoreIds::Clock]), 480 * 7);

    juce::UndoManager undo;
    auto reversed = TrackWithClocks({30, 20, 10});
    EventTrack::SortByClock(reversed, &undo);
    EXPECT_TRUE(EventTrack::IsInClockOrder(reversed));
    // Undo brings 30 back to the front only if the sort made its moves through the undo manager it
    // was given.
    undo.undo();
    EXPECT_EQ(static_cast<int>(reversed.getChild(0)[ScoreIds::Clock]), 30);
}

TEST(EventTrack, ClocksHeldAsAnyValueSortWithoutLeavingTheIntRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        juce::var clock;
        // Fractions are cut off, NaN becomes 0, values too large for an int stop at its limits,
        // and numeric text and booleans convert as usual.
        int sortsAs;
    } cases[] = {
        {480, 480},
        {480.7, 480},
        {nan, 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
        {-1.0e300, std::numeric_limits<int>::min()},
        {"12", 12},
        {true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToIntSafely(c.clock), c.sortsAs) << c.clock.toString();
        juce::ValueTree odd(ScoreIds::Dynamics);
        odd.setProperty(ScoreIds::Clock, c.clock, nullptr);
        // Comparing against clock 0 makes the difference equal to the converted clock, so even the
        // smallest int comes through without overflow.
        EXPECT_EQ(EventTrack::CompareClocks(odd, DynamicsTrack::MakeEvent(0, 0)), c.sortsAs) << c.clock.toString();
    }
}

}  // namespace cantelo
