/*
 * Checks that a TempoTrack converts between clocks and seconds from a map that agrees with its
 * value tree, however that tree was changed. The tests edit through the track's operations, undo
 * and redo, a batch, direct writes and a swapped tree, then convert known clocks to see the map.
 * Others fix which tempos are accepted and what is answered before the first event or on an empty
 * tree. Expected times follow from one rate: 960 clocks last 60 / bpm seconds.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/common/ScoreIds.h"
#include "app/common/TempoCache.h"
#include "app/document/TempoTrack.h"

namespace cantelo {

namespace {

// 120 bpm from 0, 60 bpm from 3840 (two seconds in), 240 bpm from 7680 (six seconds in).
void SetThreeTempos(TempoTrack& track) {
    // Adds nothing at clock 0: the opening tempo is the event the track already has there, so a
    // test that replaced it gets a different first segment.
    track.Add(TempoTrack::MakeEvent(3840, 60.0), nullptr);
    track.Add(TempoTrack::MakeEvent(7680, 240.0), nullptr);
}

}  // namespace

TEST(TempoTrack, NewTrackConvertsAtOneHundredTwenty) {
    const TempoTrack track;
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(960), 0.5);
    EXPECT_EQ(track.SecondsToClock(0.5), 960);
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(0), 0.0);
    // Times before zero are held at 0 in both directions, not extrapolated backwards.
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(-960), 0.0);
    EXPECT_EQ(track.SecondsToClock(-1.0), 0);
}

TEST(TempoTrack, ConvertsBothWaysAcrossTempoChanges) {
    TempoTrack track;
    SetThreeTempos(track);
    // Clock 8640 lies 960 past the change to 240 bpm, so it is 6.0 + 0.25 s. The last case steps
    // back to 5760, so a conversion may not rely on clocks arriving in ascending order.
    const struct {
        int clock;
        double seconds;
    } cases[] = {{0, 0.0}, {960, 0.5}, {3840, 2.0}, {4800, 3.0}, {7680, 6.0}, {8640, 6.25}, {11520, 7.0}, {5760, 4.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(track.ClockToSeconds(c.clock), c.seconds) << c.clock;
        EXPECT_EQ(track.SecondsToClock(c.seconds), c.clock) << c.seconds;
    }
    std::vector<int> clocks;
    track.SecondsToClocks({0.0, 0.5, 2.0, 3.0, 6.25, 7.0}, clocks);
    EXPECT_EQ(clocks, (std::vector<int>{0, 960, 3840, 4800, 8640, 11520}));
    // A negative first time turns the whole list into zeros, though 1.0 s alone would be clock
    // 1920. The six earlier results are also replaced, not added to.
    track.SecondsToClocks({-0.5, 1.0}, clocks);
    EXPECT_EQ(clocks, (std::vector<int>{0, 0}));
}

TEST(TempoTrack, SecondsToClockRoundsHalvesAwayFromZero) {
    const TempoTrack track;
    // One tick at 120 bpm lasts 1/1920 s.
    EXPECT_EQ(track.SecondsToClock(1.5 / 1920.0), 2);
    EXPECT_EQ(track.SecondsToClock(1.49 / 1920.0), 1);
}

TEST(TempoTrack, ConversionsFollowEditsUndoAndRedo) {
    TempoTrack track;
    juce::UndoManager undo;
    undo.beginNewTransaction();
    ASSERT_TRUE(track.Add(TempoTrack::MakeEvent(3840, 60.0), &undo));
    // 3840 clocks at 120 bpm take 2 s and the last 960 at 60 bpm take 1 s.
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(4800), 3.0);
    undo.beginNewTransaction();
    // Index 0 is the event at clock 0, so index 1 is the one just added. Without it, 4800 clocks
    // at 120 bpm take 2.5 s.
    ASSERT_TRUE(track.Remove(1, &undo));
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(4800), 2.5);
    undo.undo();
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(4800), 3.0);
    undo.undo();
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(4800), 2.5);
    undo.redo();
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(4800), 3.0);
    // A change made directly on the tree counts as well.
    track.tree.getChild(1).setProperty(ScoreIds::Tempo, 30.0, nullptr);
    // At 30 bpm the last 960 clocks take 2 s, after the 2 s before them.
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(4800), 4.0);
}

TEST(TempoTrack, ConversionsFollowATreeTheOwnerPointsElsewhere) {
    TempoTrack track;
    juce::ValueTree other("Tempo");
    other.appendChild(TempoTrack::MakeEvent(0, 60.0), nullptr);
    // A ValueTree is a handle to shared data, so the event appended to other below also lands in
    // track.tree, and the map has to follow it.
    track.tree = other;
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(960), 1.0);
    other.appendChild(TempoTrack::MakeEvent(960, 120.0), nullptr);
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(1920), 1.5);
}

// A listener on the editing thread may convert while an operation is still changing the tree.
TEST(TempoTrack, ConversionFromAListenerInsideAnOperationSeesTheChangeSoFar) {
    struct Probe : juce::ValueTree::Listener {
        TempoTrack* track = nullptr;
        // No conversion gives a negative time, so -1.0 left here would mean the callback never
        // ran.
        double seconds = -1.0;
        void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { seconds = track->ClockToSeconds(4800); }
    } probe;
    TempoTrack track;
    probe.track = &track;
    track.tree.addListener(&probe);
    // The callback runs inside this call, before Add returns, so a map refreshed only at the end
    // of Add would still answer 2.5 s.
    track.Add(TempoTrack::MakeEvent(3840, 60.0), nullptr);
    EXPECT_DOUBLE_EQ(probe.seconds, 3.0);
    track.tree.removeListener(&probe);
}

TEST(TempoTrack, TempoMustBeStoredAsADouble) {
    TempoTrack track;
    juce::ValueTree integerTempo("Sound");
    integerTempo.setProperty(ScoreIds::Clock, 960, nullptr);
    // 90 lies within the accepted range; it is the integer type that sets this event apart.
    integerTempo.setProperty(ScoreIds::Tempo, 90, nullptr);
    EXPECT_FALSE(track.Add(integerTempo, nullptr));
    // The flag reads true although the event was refused, so it does not tell whether anything was
    // stored.
    EXPECT_TRUE(track.modified);
    EXPECT_EQ(track.GetNumEvents(), 1);
}

TEST(TempoTrack, OnlyTemposFromTwentyToFourHundredAreHeld) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both limits are themselves valid. NaN is neither above nor below a limit, so it becomes 120
    // instead of the nearest bound, while infinity becomes 400.
    const struct {
        double tempo;
        bool valid;
        double clamped;
    } cases[] = {
        {20.0, true, 20.0},   {400.0, true, 400.0}, {128.5, true, 128.5},  {19.999, false, 20.0},
        {400.001, false, 400.0}, {0.0, false, 20.0},   {-5.0, false, 20.0},   {6e7, false, 400.0},
        {0.001, false, 20.0},  {nan, false, 120.0},  {std::numeric_limits<double>::infinity(), false, 400.0},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh track, since an accepted event raises the count from 1 to 2.
        TempoTrack track;
        EXPECT_EQ(track.IsValidEvent(TempoTrack::MakeEvent(960, c.tempo)), c.valid) << c.tempo;
        EXPECT_EQ(track.Add(TempoTrack::MakeEvent(960, c.tempo), nullptr), c.valid) << c.tempo;
        EXPECT_EQ(track.GetNumEvents(), c.valid ? 2 : 1) << c.tempo;
        EXPECT_DOUBLE_EQ(TempoTrack::ClampTempo(c.tempo), c.clamped) << c.tempo;
        juce::ValueTree events("Tempo");
        events.appendChild(TempoTrack::MakeEvent(0, c.tempo), nullptr);
        // The result tells whether a tempo had to be changed, so it is the opposite of validity.
        EXPECT_EQ(TempoTrack::ClampTempos(events), !c.valid) << c.tempo;
        EXPECT_DOUBLE_EQ(static_cast<double>(events.getChild(0)[ScoreIds::Tempo]), c.clamped) << c.tempo;
    }
}

TEST(TempoTrack, ABatchOfMarksRefreshesTheMapOnceAtItsEnd) {
    TempoTrack track;
    {
        // The inner braces matter: the batch ends when this object is destroyed, and the checks
        // after them read the track with no batch open.
        const TempoTrack::Batch batch(track);
        for (int i = 1; i <= 1000; ++i) track.Add(TempoTrack::MakeEvent(i * 960, i % 2 == 0 ? 60.0 : 120.0), nullptr);
        // Read inside the batch, the map follows the tree as it stands.
        EXPECT_DOUBLE_EQ(track.ClockToSeconds(2 * 960), 1.0);
    }
    EXPECT_EQ(track.GetNumEvents(), 1001);
    // 500 beats at 120 and 500 at 60 after the first one at 120.
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(1001 * 960), 0.5 + 500 * 0.5 + 500 * 1.0);
    double tempo = 0.0;
    // Clock 959999 is the last one before mark 1000, so it still belongs to mark 999, whose odd
    // number gives 120 bpm.
    track.GetTempoAt(1000 * 960 - 1, tempo);
    EXPECT_DOUBLE_EQ(tempo, 120.0);
}

// Undoing and redoing marks added one by one changes the map at its end only; wherever
// the change falls, the map is the one rebuilt from the tree as it stands.
TEST(TempoTrack, MapsAfterEachUndoAndRedoEqualThoseOfTheTreeAsItStands) {
    TempoTrack track;
    juce::UndoManager undo;
    undo.beginNewTransaction();
    // The beats come out of order, so beats 3 and 5 fall before a mark already there and the
    // others go at the end.
    for (const int beat : {2, 4, 3, 6, 5}) ASSERT_TRUE(track.Add(TempoTrack::MakeEvent(beat * 960, 30.0 * beat), &undo));
    undo.beginNewTransaction();
    // In clock order index 5 is beat 6, the last mark, and index 2 is beat 3, so one removal is at
    // the end and one in the middle.
    ASSERT_TRUE(track.Remove(5, &undo));
    ASSERT_TRUE(track.Remove(2, &undo));
    const auto expectSameMapAsTree = [&track](const char* when) {
        CommonUtilities::TempoCache rebuilt;
        // Building a new cache from the tree each time gives a reference that owes nothing to the
        // track's own updates.
        rebuilt.Rebuild(track.tree);
        // Reading 100 clocks past each beat lands inside a segment, where a wrong tempo shows as
        // well as a wrong start. Beats 7 and 8 lie beyond the last mark.
        for (int beat = 0; beat <= 8; ++beat)
            EXPECT_EQ(track.ClockToSeconds(beat * 960 + 100), rebuilt.TickToSeconds(beat * 960 + 100))
                << when << " at beat " << beat;
    };
    expectSameMapAsTree("after the removals");
    while (undo.canUndo()) {
        ASSERT_TRUE(undo.undo());
        expectSameMapAsTree("after an undo");
    }
    EXPECT_EQ(track.GetNumEvents(), 1);
    while (undo.canRedo()) {
        ASSERT_TRUE(undo.redo());
        expectSameMapAsTree("after a redo");
    }
    // Five adds and two removals leave four events, counting the one at clock 0.
    EXPECT_EQ(track.GetNumEvents(), 4);
}

TEST(TempoTrack, GetTempoAtReadsTheTempoInForce) {
    TempoTrack track;
    track.Replace(0, TempoTrack::MakeEvent(0, 90.0), nullptr);
    double tempo = 0.0;
    for (int clock : {-10, 0, 960, 1000000}) {
        track.GetTempoAt(clock, tempo);
        // Clock -10 gives 120 and not the 90 of the first event: before any event the default
        // applies.
        EXPECT_DOUBLE_EQ(tempo, clock < 0 ? 120.0 : 90.0) << clock;
    }
    SetThreeTempos(track);
    track.GetTempoAt(5000, tempo);
    EXPECT_DOUBLE_EQ(tempo, 60.0);
    track.tree.removeAllChildren(nullptr);
    track.GetTempoAt(5000, tempo);
    EXPECT_DOUBLE_EQ(tempo, 120.0);
}

TEST(TempoTrack, ZeroTempoSegmentOfATreeFromOutsideMapsToItsStart) {
    TempoTrack track;
    // Written straight to the tree because Add refuses a tempo of 0. Clocks 960 to 1920 then take
    // no time, so 1500 maps to 0.5 s and 2880 to 1.0 s.
    track.tree.appendChild(TempoTrack::MakeEvent(960, 0.0), nullptr);
    track.tree.appendChild(TempoTrack::MakeEvent(1920, 120.0), nullptr);
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(1500), 0.5);
    EXPECT_DOUBLE_EQ(track.ClockToSeconds(2880), 1.0);
}

TEST(TempoTrack, HasSameEventsOnlyForEquivalentEventsInOrder) {
    TempoTrack track;
    SetThreeTempos(track);
    // These are built anew, so a match has to come from their contents and not from being the same
    // nodes.
    const juce::ValueTree first = TempoTrack::MakeEvent(0, 120.0);
    const juce::ValueTree second = TempoTrack::MakeEvent(3840, 60.0);
    const juce::ValueTree third = TempoTrack::MakeEvent(7680, 240.0);
    struct Case {
        const char* what;
        std::vector<juce::ValueTree> events;
        bool same;
    };
    const Case cases[] = {
        {"the same events", {first, second, third}, true},
        {"one fewer", {first, second}, false},
        {"one more", {first, second, third, TempoTrack::MakeEvent(9600, 90.0)}, false},
        {"another order", {first, third, second}, false},
        {"another tempo", {first, second, TempoTrack::MakeEvent(7680, 241.0)}, false},
        {"another clock", {first, second, TempoTrack::MakeEvent(7681, 240.0)}, false},
        {"none", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(track.HasSameEvents(c.events), c.same) << c.what;
}

}  // namespace cantelo
