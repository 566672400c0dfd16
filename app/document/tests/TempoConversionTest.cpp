/*
 * Checks tempo arithmetic at 960 ticks to the quarter note, turning ticks into seconds and back.
 * The first tests go through a TempoCache, which holds nothing until Rebuild reads a tempo tree;
 * the later ones call functions that walk the tree itself. TempoTree builds the maps for both. The
 * two routes disagree on an empty map and on time before a late first event, so neither can
 * replace the other there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/common/CommonUtilities.h"
#include "app/common/TempoCache.h"
#include "app/document/TempoTrack.h"

namespace cantelo {

namespace {

// Appends the events in the order given and does not sort them, which lets a test build a
// disordered map.
juce::ValueTree TempoTree(std::initializer_list<std::pair<int, double>> events) {
    juce::ValueTree tree("Tempo");
    for (const auto& [clock, tempo] : events) tree.appendChild(TempoTrack::MakeEvent(clock, tempo), nullptr);
    return tree;
}

}  // namespace

TEST(TempoCache, EmptyCacheRunsAtOneHundredTwentyFromZero) {
    const CommonUtilities::TempoCache cache;
    EXPECT_EQ(cache.GetLockedCount(), 0);
    EXPECT_DOUBLE_EQ(cache.TickToSeconds(960), 0.5);
    EXPECT_EQ(cache.SecondsToTick(0.5), 960);
    EXPECT_DOUBLE_EQ(cache.GetBpmAt(0), 120.0);
    // With no segments there is nothing to index, so the accessors fall back to tick 0, second 0
    // and 120 bpm.
    EXPECT_EQ(cache.GetTickAt(3), 0);
    EXPECT_DOUBLE_EQ(cache.GetSecondsAt(-1), 0.0);
}

TEST(TempoCache, ConvertsAcrossSegmentsBothWays) {
    CommonUtilities::TempoCache cache;
    cache.Rebuild(TempoTree({{0, 120.0}, {1920, 60.0}}));
    EXPECT_EQ(cache.GetLockedCount(), 2);
    // The first 1920 ticks take 1 s at 120 bpm and the other 960 take 1 s at 60 bpm.
    EXPECT_DOUBLE_EQ(cache.TickToSeconds(2880), 2.0);
    EXPECT_EQ(cache.SecondsToTick(2.0), 2880);
    EXPECT_DOUBLE_EQ(cache.TickToSeconds(0), 0.0);
    EXPECT_DOUBLE_EQ(cache.TickToSeconds(-5), 0.0);
    EXPECT_EQ(cache.SecondsToTick(std::vector<double>{0.25, 1.0, 1.5, 2.0}), (std::vector<int>{480, 1920, 2400, 2880}));
    // A list that begins before zero comes back as zeros throughout: 1.0 s gives 0 here but 1920
    // in the list above. SecondsToTickEach converts value by value instead.
    EXPECT_EQ(cache.SecondsToTick(std::vector<double>{-0.1, 1.0}), (std::vector<int>{0, 0}));
    EXPECT_TRUE(cache.SecondsToTick(std::vector<double>{}).empty());
}

TEST(TempoCache, ConversionsOfManyValuesGiveEachValueAsItsOwnConversion) {
    CommonUtilities::TempoCache cache;
    // Two events share tick 1920, so the one at 60 bpm spans no ticks.
    cache.Rebuild(TempoTree({{0, 120.0}, {1920, 60.0}, {1920, 90.0}, {7000, 33.3}}));
    // Out of order, negative, on and between segment starts, past the last.
    const std::vector<double> seconds{3.0, -0.5, 0.0, 1.0, 0.9999, 2.5, 1.0, 40.0, -0.0, 1e-9};
    std::vector<int> ticks;
    cache.SecondsToTickEach(seconds, ticks);
    ASSERT_EQ(ticks.size(), seconds.size());
    for (size_t k = 0; k < seconds.size(); ++k) EXPECT_EQ(ticks[k], cache.SecondsToTick(seconds[k])) << seconds[k];
    const std::vector<int> clocks{7000, -5, 0, 1920, 1919, 100000, 1, 3000};
    // The leftover 9.0 shows, through the size check, that old contents do not stay beside the
    // results.
    std::vector<double> back{9.0};
    cache.TickToSecondsEach(clocks, back);
    ASSERT_EQ(back.size(), clocks.size());
    for (size_t k = 0; k < clocks.size(); ++k) EXPECT_EQ(back[k], cache.TickToSeconds(clocks[k])) << clocks[k];
    cache.SecondsToTickEach({}, ticks);
    EXPECT_TRUE(ticks.empty());
}

TEST(TempoCache, AccessorsReadTheLastSegmentBeyondTheEnd) {
    CommonUtilities::TempoCache cache;
    cache.Rebuild(TempoTree({{0, 120.0}, {1920, 60.0}}));
    const struct {
        int index;
        double bpm;
        int tick;
        double seconds;
    } cases[] = {{0, 120.0, 0, 0.0}, {1, 60.0, 1920, 1.0}, {2, 60.0, 1920, 1.0}, {-1, 60.0, 1920, 1.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(cache.GetBpmAt(c.index), c.bpm) << c.index;
        EXPECT_EQ(cache.GetTickAt(c.index), c.tick) << c.index;
        EXPECT_DOUBLE_EQ(cache.GetSecondsAt(c.index), c.seconds) << c.index;
    }
    cache.Clear();
    EXPECT_EQ(cache.GetLockedCount(), 0);
}

TEST(TempoCache, TimeBeforeTheFirstEventRunsAtOneHundredTwenty) {
    CommonUtilities::TempoCache cache;
    cache.Rebuild(TempoTree({{960, 60.0}}));
    // The 960 ticks before the first event run at 120 bpm and take 0.5 s.
    EXPECT_DOUBLE_EQ(cache.GetSecondsAt(0), 0.5);
    // A tick before the first event counts back from it with its tempo.
    EXPECT_DOUBLE_EQ(cache.TickToSeconds(480), 0.0);
    // 0.5 s up to the event, then 960 ticks at 60 bpm add 1.0 s.
    EXPECT_DOUBLE_EQ(cache.TickToSeconds(1920), 1.5);
}

TEST(TempoTree, WalkingConversionsCountTheFirstEventFromZero) {
    const auto tree = TempoTree({{0, 120.0}, {1920, 60.0}});
    const struct {
        int tick;
        double seconds;
    } cases[] = {{2880, 2.0}, {960, 0.5}, {1920, 1.0}, {0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CommonUtilities::TickToSecondsInTempoTree(c.tick, tree), c.seconds) << c.tick;
        EXPECT_EQ(CommonUtilities::SecondsToTickInTempoTree(c.seconds, tree), c.tick) << c.seconds;
    }
    // Here the ticks before the event count at its own 60 bpm, giving 1.0 s where the cache gives
    // 0.5 s.
    EXPECT_DOUBLE_EQ(CommonUtilities::TickToSecondsInTempoTree(960, TempoTree({{960, 60.0}})), 1.0);
}

TEST(TempoTree, EmptyOrDisorderedTreesGiveZero) {
    const juce::ValueTree empty("Tempo");
    EXPECT_DOUBLE_EQ(CommonUtilities::TickToSecondsInTempoTree(960, empty), 0.0);
    EXPECT_EQ(CommonUtilities::SecondsToTickInTempoTree(1.0, empty), 0);
    CommonUtilities::TempoCache cache;
    cache.Rebuild(empty);
    EXPECT_DOUBLE_EQ(cache.TickToSeconds(960), 0.5);  // the cache is no stand-in on empty maps

    // Tick 960 after 1920 breaks the ascending order, and both directions then answer 0 instead of
    // a partial sum.
    const auto disordered = TempoTree({{0, 120.0}, {1920, 60.0}, {960, 90.0}});
    EXPECT_DOUBLE_EQ(CommonUtilities::TickToSecondsInTempoTree(5000, disordered), 0.0);
    EXPECT_EQ(CommonUtilities::SecondsToTickInTempoTree(5.0, disordered), 0);
}

TEST(TempoTree, ZeroTempoAddsNoTime) {
    // 0.5 s up to tick 960, nothing up to 1920, then 0.5 s more up to 2880.
    const auto tree = TempoTree({{0, 120.0}, {960, 0.0}, {1920, 120.0}});
    EXPECT_DOUBLE_EQ(CommonUtilities::TickToSecondsInTempoTree(2880, tree), 1.0);
    EXPECT_DOUBLE_EQ(CommonUtilities::TicksToSecondsAtTempo(960, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(CommonUtilities::TicksToSecondsAtTempo(960, 120.0), 0.5);
    // 0.51 * 120 * 16 = 979.2: the fraction is kept, so a caller that needs a whole tick must
    // round.
    EXPECT_DOUBLE_EQ(CommonUtilities::SecondsToTicksAtTempo(0.51, 120.0), 979.2);
}

}  // namespace cantelo
