// The ruler's time texts, the seconds grid and the loop-boundary rule.
#include <gtest/gtest.h>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/trackview/TimeAxisComponent.h"
#include "app/trackview/TimelineGrid.h"

namespace cantelo {

namespace {

using HostAudioTesting::HostEngine;

// Tenths are cut and not rounded, so 59.99 stays "0:59.9" and never becomes "1:00.0"; negative
// times show as zero.
TEST(TimeFunctions, TimeTextsAreWrittenAndRead) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case written[] = {{65.55, "1:05.5"}, {-3.0, "0:00.0"}, {0.0, "0:00.0"}, {59.99, "0:59.9"}, {600.25, "10:00.2"}};
    for (const Case& c : written) EXPECT_EQ(TimeAxisComponent::FormatTimeText(c.seconds), c.text) << c.seconds;
    // Reading is lenient: a bare number is seconds, spaces are ignored, and text without a number
    // gives 0. A negative time is passed on as it is, so the caller has to limit it.
    const Case read[] = {{65.5, "1:05.5"}, {75.0, "75"}, {75.0, " 75 "}, {0.0, "abc"}, {120.0, "2:"}, {-3.0, "-3"}};
    for (const Case& c : read) EXPECT_DOUBLE_EQ(TimeAxisComponent::ParseTimeText(c.text), c.seconds) << c.text;
}

// Each threshold belongs to the finer interval: 1.99 still gives 60 s, 2 gives 30 s. In all these
// cases the ticks are at least 50 pixels apart, for example 5 x 10 or 500 x 0.1.
TEST(TimeFunctions, TickIntervalNarrowsAsTheScaleGrows) {
    struct Case {
        double pixelsPerSecond;
        double interval;
    };
    const Case cases[] = {{1, 60},  {1.99, 60}, {2, 30},  {4.9, 30},  {5, 10},     {14.9, 10},
                          {15, 5},  {49.9, 5},  {50, 1},  {100, 1},   {199.9, 1},  {200, 0.5},
                          {250, 0.5}, {499, 0.5}, {500, 0.1}, {10000, 0.1}};
    for (const Case& c : cases) EXPECT_EQ(GetSecondsTickInterval(c.pixelsPerSecond), c.interval) << c.pixelsPerSecond;
}

TEST(TimeFunctions, SnapOffsetLandsOnTheNearestGridPointAndHalfwayAwayFromZero) {
    struct Case {
        double seconds;
        double pixelsPerSecond;
        double snapped;
    };
    const Case cases[] = {
        {7.0, 1, 6.0},    {3.0, 1, 6.0},     {-3.0, 1, -6.0},  {2.9, 1, 0.0},       // six-second grid
        {1.4, 10, 1.0},   {1.5, 10, 2.0},    {-1.5, 10, -2.0},                      // whole seconds
        {1.2, 20, 1.0},   {1.25, 20, 1.5},   {1.74, 20, 1.5},                       // half seconds
        {1.537, 100, 1.5}, {0.25, 100, 0.3}, {1.25, 100, 1.3},                      // tenths
        {1.537, 200, 1.537}, {1.537, 10000, 1.537},                                 // none
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.seconds + GetSecondsSnapOffset(c.seconds, c.pixelsPerSecond), c.snapped, 1e-9)
            << c.seconds << " at " << c.pixelsPerSecond;
}

TEST(TimeFunctions, SnapTimeFollowsTheGridMode) {
    HostEngine engine;
    EXPECT_NEAR(SnapTime(1.537, 100, GridMode::Seconds, engine.controller), 1.5, 1e-9);
    // 100 pixels per second in bars: sixteenths at 120 beats per minute, 0.125 s apart.
    EXPECT_NEAR(SnapTime(1.537, 100, GridMode::Bars, engine.controller), 1.5, 1e-9);
    // This case tells the modes apart: 1.58 / 0.125 = 12.64 rounds to 13, or 1.625 s, where the
    // seconds grid would give 1.6.
    EXPECT_NEAR(SnapTime(1.58, 100, GridMode::Bars, engine.controller), 1.625, 1e-9);
    // A mode that is neither of the two leaves the time exactly as it was.
    EXPECT_EQ(SnapTime(1.537, 100, 7, engine.controller), 1.537);
}

// The boundary that is set wins, and the other gives way when less than a second would be left:
// end 5.5 pulls start 5 back to 4.5. Nothing goes below zero, so end 0.5 gives 0 to 1 and the end
// itself is moved.
TEST(TimeFunctions, LoopBoundariesKeepTheLoopASecondLong) {
    struct Case {
        double loopStart, loopEnd;
        bool start;
        double value;
        double newStart, newEnd;
    };
    const Case cases[] = {
        {5, 8, true, 10, 10, 11},  {2, 8, false, 0.5, 0, 1}, {2, 8, true, 3, 3, 8},
        {2, 8, false, 20, 2, 20},  {5, 8, true, -4, 0, 8},   {5, 8, false, 5.5, 4.5, 5.5},
    };
    HostEngine engine;
    int gridMode = GridMode::Seconds;
    TimeAxisComponent axis(engine.controller, engine.controller, &gridMode);
    for (const Case& c : cases) {
        engine.controller.SetLoopRange({c.loopStart, c.loopEnd});
        // Goes through the ruler and is read back from the controller. The values are multiples of
        // half a second and thus whole numbers of samples, which allows the exact comparison.
        axis.SetLoopBoundary(c.start, c.value);
        const juce::Range<double> range = engine.controller.GetLoopRange();
        EXPECT_DOUBLE_EQ(range.getStart(), c.newStart) << c.value;
        EXPECT_DOUBLE_EQ(range.getEnd(), c.newEnd) << c.value;
    }
}

// With no tracks yet, 10 + 1 is below the minute, so 60 is returned; 100 + 1 is above it.
TEST(TimeFunctions, MaximumTimeIsTheLongestOfTracksTimePlusOneAndAMinute) {
    HostEngine engine;
    int gridMode = GridMode::Bars;
    TimeAxisComponent axis(engine.controller, engine.controller, &gridMode);
    EXPECT_EQ(axis.GetMaximumTime(10.0), 60.0);
    EXPECT_EQ(axis.GetMaximumTime(100.0), 101.0);
    // A note of 150 quarter notes at 120 beats per minute: a song of over 75 s.
    engine.AddStandInSongTrack({SongTrackTesting::JapaneseNote(0, 960 * 150, SongTrackTesting::kSa)});
    const double song = engine.controller.GetTrackLength(0);
    ASSERT_GT(song, 75.0);
    // The song is now the longest of the three. Passing its own length as the time makes the added
    // second decide.
    EXPECT_EQ(axis.GetMaximumTime(10.0), song);
    EXPECT_EQ(axis.GetMaximumTime(song), song + 1.0);
}

}  // namespace

}  // namespace cantelo
